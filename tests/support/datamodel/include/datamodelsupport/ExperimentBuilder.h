#pragma once
// Synthetic experiments for the tests and benchmarks of the data model: chambers whose
// droplets form a negative and a positive cluster in every channel, with optional spillover
// between channels and optional exclusion polygons.

#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/pipeline/DropletPipelines.h"
#include "libutils/Polygon.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Vostra::TestSupport {

// Channel records named and coloured after the channel table, fluorophore "F<id>" and target
// "T<id>".
LibOrvidQt::Data::ChannelMap channelMap(const std::vector<std::size_t>& channels);

// An experiment "Test" over `channels` with `chamberCount` chambers: chip "C1", chamber
// "A<n + 1>", sample "S<n + 1>" and position n for chamber n. Not modified.
LibOrvidQt::Data::Experiment experimentWithChambers(
    const std::vector<std::size_t>& channels, std::size_t chamberCount,
    boost::optional<LibElectronicRecords::RegulatoryData> records = boost::none);


// An experiment like experimentWithChambers with one chamber per count: droplet k of chamber
// c has the fluorescence 100 c + k in the first channel and 1000 + k in every other one.
LibOrvidQt::Data::Experiment experimentWithDropletCounts(const std::vector<std::size_t>& channels,
                                                         const std::vector<std::size_t>& counts);

// The two clusters of one channel: values uniform within +-spread around the centres.
struct ChannelClusters {
    std::uint64_t negative = 1000;
    std::uint64_t positive = 8000;
    std::uint64_t spread = 100;
    // Share of the droplets that are positive in the channel, independently of the others.
    double positiveFraction = 0.25;
};

// Chambers "C1-A<n>"; droplets on a square grid of unit steps from (0, 0), row by row; the
// same seed gives the same droplets.
class ExperimentBuilder {
public:
    ExperimentBuilder();

    ExperimentBuilder& chambers(std::size_t count);
    ExperimentBuilder& dropletsPerChamber(std::size_t count);
    // Every channel gets the default clusters.
    ExperimentBuilder& channels(std::vector<std::size_t> channels);
    ExperimentBuilder& clusters(std::size_t channel, ChannelClusters clusters);
    // A droplet positive in `from` shows `fraction` of that channel's signal above its
    // negative centre in channel `to` as well.
    ExperimentBuilder& spillover(std::size_t from, std::size_t to, double fraction);
    // In that chamber only the listed channels have positive droplets (none: a chamber
    // without target).
    ExperimentBuilder& positiveOnlyIn(std::size_t chamber, std::vector<std::size_t> channels);
    ExperimentBuilder& exclusion(std::size_t chamber, LibUtils::Polygon polygon);
    // The chamber's sample types as ChamberBuilder::sampleTypes takes them (default: all "U").
    ExperimentBuilder& sampleTypes(std::size_t chamber, std::wstring codes);
    // The chamber's quality flag ("Red", "Yellow", "Green", "Gray"; default: the chamber builder's).
    ExperimentBuilder& generalFlag(std::size_t chamber, std::wstring flag);
    ExperimentBuilder& seed(std::uint64_t seed);

    const std::vector<std::size_t>& channelIds() const { return m_channels; }
    std::vector<std::unique_ptr<LibOrvidQt::Data::Chamber>> buildChambers() const;
    // An experiment "Test" (as experimentWithChambers) holding the built chambers.
    LibOrvidQt::Data::Experiment build() const;
    // One list per chamber.
    std::vector<std::vector<LibUtils::Polygon>> exclusionPolygons() const;
    // Adds the chambers to the pipelines (one rebuild at the end) with their exclusion
    // polygons; the chambers must outlive the pipelines' chains.
    void fill(LibOrvidQt::Data::DropletPipelines& pipelines,
              const std::vector<std::unique_ptr<LibOrvidQt::Data::Chamber>>& chambers) const;

private:
    std::size_t m_chamber_count = 1;
    std::size_t m_droplets_per_chamber = 100;
    std::vector<std::size_t> m_channels;
    std::map<std::size_t, ChannelClusters> m_clusters;
    // (from, to) -> fraction
    std::map<std::pair<std::size_t, std::size_t>, double> m_spillover;
    std::map<std::size_t, std::vector<std::size_t>> m_positive_only;
    std::map<std::size_t, std::vector<LibUtils::Polygon>> m_exclusions;
    std::map<std::size_t, std::wstring> m_sample_types;
    std::map<std::size_t, std::wstring> m_flags;
    std::uint64_t m_seed = 1;
};

// A square of corners (x0, y0) and (x1, y1).
LibUtils::Polygon squarePolygon(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

} // namespace Vostra::TestSupport
