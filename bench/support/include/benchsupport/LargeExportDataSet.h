#pragma once
// The large experiment as the export benchmarks load it: with a compensation, 6 populations
// (single channels, pairs, one with specific negatives) and chambers 1 and 2 pooled.
// Header-only, as LargeExperiment.h.

#include "benchsupport/LargeExperiment.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QColor>

#include <memory>
#include <vector>

namespace Vostra::BenchSupport {

inline std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> largeExportDataSet()
{
    const LibOrvid::Analysis::ChamberQuality quality{
        L"Green", {{L"Image Sharpness", {L"Green", L"0.9"}}, {L"Nb Analyzable Droplets", {L"Green", L"20000"}},
                   {L"Nb Saturated Objects", {L"Yellow", L"3"}}}};
    auto experiment = largeExperiment(L"C", quality);
    const auto channels = largeExperimentChannels();
    const LibOrvid::CompensationWithName compensation{
        L"spill", LibOrvid::Compensation(std::vector<double>{1, 0, 0, 0.05, 1, 0, 0, 0.02, 1, 0, 0, 0})};
    experiment.computeThresholds(compensation.compensation, channels);
    // Zone code bit p: positive in the p-th channel; single zones, pairs and one with specific
    // negatives.
    const std::vector<std::vector<std::size_t>> zones{{1, 3, 5, 7}, {2, 3, 6, 7}, {4, 5, 6, 7}, {3, 7}, {5}, {6, 7}};
    for (std::size_t k = 0; k < zones.size(); ++k) {
        const auto index = experiment.addPopulation();
        auto& population = experiment.population(index);
        population.name = QStringLiteral("Population %1").arg(k + 1);
        population.color = QColor(40 * static_cast<int>(k), 0, 255 - 40 * static_cast<int>(k));
        population.zones = zones[k];
        if (k == 3) {
            population.m_has_specific_negative_zones = true;
            population.negative_zones = {0, 4};
        }
    }
    experiment.createPooling({LibOrvid::Index(1), LibOrvid::Index(2)});
    auto dataSet = std::make_unique<LibOrvidQt::Data::ExperimentDataSet>();
    dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(
        std::move(experiment), LibOrvid::CompensationWithName(compensation), {}));
    return dataSet;
}

} // namespace Vostra::BenchSupport
