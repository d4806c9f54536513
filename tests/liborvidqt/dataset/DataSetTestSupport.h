/*
 * Builds small experiments in memory from droplet values given by hand, and offers a writer that
 * records its calls instead of touching the disk. Droplets made by droplet() go in lists to
 * experimentOf(), which turns each list into a chamber. setThresholds() and addPopulation() then
 * work on that experiment in place. contentOf() comes last, because it moves the experiment into
 * the content that a data set takes.
 */
#pragma once
// Small experiments with droplets given by hand, and writers that stand in for the file.

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/RuntimeError.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Vostra::DataSetTests {

using LibOrvidQt::Data::Experiment;
using LibOrvidQt::Data::ExperimentContent;
using LibOrvidQt::Data::ExperimentDataSet;

// Values for the channels 0, 1, ... in order.
inline LibOrvid::Droplet droplet(std::initializer_list<std::uint64_t> values, std::int32_t x = 0, std::int32_t y = 0)
{
    LibOrvid::Droplet result;
    result.position = {x, y};
    std::size_t channel = 0;
    for (const auto value : values) {
        // Channels without a value keep what a new Droplet holds: {60} sets channel 0 alone.
        result.fluorescence[channel++] = value;
    }
    return result;
}

// Chamber "C1-A<n + 1>" at position n for every droplet list, channels 0 .. count - 1.
inline Experiment experimentOf(std::vector<std::vector<LibOrvid::Droplet>> chambers, std::size_t channelCount = 2,
                               std::wstring chipId = L"C1")
{
    std::vector<std::size_t> channels;
    for (std::size_t channel = 0; channel < channelCount; ++channel) {
        channels.push_back(channel);
    }
    auto experiment = TestSupport::experimentWithChambers(channels, 0);
    for (std::size_t number = 0; number < chambers.size(); ++number) {
        // Ids count from 1 and positions from 0, so the third list becomes chamber A3 with sample
        // S3 at position 2.
        const auto n = std::to_wstring(number + 1);
        experiment.addChamber(TestSupport::ChamberBuilder(channels)
                                  .ids(chipId, L"A" + n)
                                  .sample(L"S" + n)
                                  .position(number)
                                  .droplets(std::move(chambers[number]))
                                  .build());
    }
    // Cleared after the chambers were added, so that the modified flag a test sees later comes
    // from its own edits.
    experiment.setModified(false);
    return experiment;
}

inline ExperimentContent contentOf(Experiment&& experiment)
{
    // Made before the next line, which moves the experiment away and with it the channel count
    // needed here.
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    return ExperimentContent(std::move(experiment), std::move(none), {});
}

// Threshold zoning over the experiment's channels, every chamber with these thresholds.
inline void setThresholds(Experiment& experiment, const std::vector<std::size_t>& thresholds)
{
    LibOrvidQt::Zoning::PosNegThreshold zoning(experiment.channelIds(), experiment.chamberCount(), true);
    // The place in the list is the channel number. A shorter list leaves the further channels at
    // the zoning's own starting value.
    for (std::size_t channel = 0; channel < thresholds.size(); ++channel) {
        zoning.setChannelThreshold(channel, thresholds[channel]);
    }
    experiment.resetZoning(zoning);
    experiment.setThresholds(zoning);
}

inline LibOrvidQt::Population::Index addPopulation(Experiment& experiment, std::vector<std::size_t> zones,
                                                   std::vector<std::size_t> negativeZones = {})
{
    const auto index = experiment.addPopulation();
    auto& population = experiment.population(index);
    population.zones = std::move(zones);
    // Has to be read before the next line moves the list away. An empty list means that the
    // population has no negative zones of its own.
    population.m_has_specific_negative_zones = !negativeZones.empty();
    population.negative_zones = std::move(negativeZones);
    return index;
}

// Records every write; fails when told to.
class RecordingWriter : public LibOrvidQt::Data::ExperimentFileWriter {
public:
    // Holds sizes taken at the time of the write, so later edits to the experiment do not change a
    // record.
    struct Record {
        QString path;
        std::size_t auditEntries = 0;
        std::size_t polygonLists = 0;
    };
    // The list belongs to the caller and must outlive the writer, which keeps just the pointer.
    explicit RecordingWriter(std::vector<Record>* records, bool fails = false) : m_records(records), m_fails(fails) {}

    void write(Experiment& experiment, const LibOrvid::CompensationWithName&,
               const std::vector<LibUtils::PolygonContainer_t>& polygons, const QString& path) override
    {
        // Recorded before the throw, so that a write that fails is counted as well.
        m_records->push_back({path, experiment.auditTrail().size(), polygons.size()});
        if (m_fails) {
            throw LibUtils::RuntimeError(L"disk full");
        }
    }

private:
    std::vector<Record>* m_records;
    bool m_fails;
};

} // namespace Vostra::DataSetTests
