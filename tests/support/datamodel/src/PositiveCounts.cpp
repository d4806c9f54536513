/*
 * Builds a one-channel experiment in which each chamber has an exact number of droplets and
 * positives, so that expected counts and concentrations can be calculated by hand. Every chamber
 * carries its own dilution, and one population is added for the tests to count.
 */
#include "datamodelsupport/PositiveCounts.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/UniformThresholds.h"

#include <QColor>

#include <string>
#include <utility>

namespace Vostra::TestSupport {

LibOrvidQt::Data::Experiment experimentWithPositiveCounts(const std::vector<ChamberCounts>& chambers)
{
    auto experiment = experimentWithChambers({0}, 0);
    for (std::size_t c = 0; c < chambers.size(); ++c) {
        std::vector<LibOrvid::Droplet> droplets(chambers[c].droplets);
        for (std::size_t k = 0; k < droplets.size(); ++k) {
            // Rows of 1000 droplets: droplet 2500 lies at (500, 2).
            droplets[k].position = {static_cast<std::int32_t>(k % 1000), static_cast<std::int32_t>(k / 1000)};
            // The first droplets are the positive ones, on either side of the 4000 threshold set
            // below. Asking for more positives than droplets makes them all positive.
            droplets[k].fluorescence[0] = k < chambers[c].positives ? 8000 : 1000;
        }
        const auto n = std::to_wstring(c + 1);
        auto* chamber = experiment.addChamber(
            ChamberBuilder({0}).ids(L"C1", L"A" + n).sample(L"S" + n).position(c).droplets(std::move(droplets)).build());
        LibOrvidQt::Data::ChannelSample sample;
        sample.dilution = chambers[c].dilution;
        // Replaces the sample that ChamberBuilder made, through the pointer to the chamber inside
        // the experiment.
        chamber->setChannelSample(0, sample);
    }
    applyUniformThresholds(experiment, 4000);
    const auto population = experiment.addPopulation();
    experiment.population(population) =
        LibOrvidQt::Population::Population({1}, countedPopulationName, QColor(countedPopulationColor));
    experiment.setModified(false);
    return experiment;
}

} // namespace Vostra::TestSupport
