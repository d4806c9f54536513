/*
 * Builds experiment content for table tests from a short description of its shape: channels,
 * chambers, populations and pooling. Flags, colours and zones repeat in fixed cycles, so any row
 * can be predicted from its number.
 */
#include "datamodelsupport/TableExperiments.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/UniformThresholds.h"

#include <QColor>

#include <array>

namespace Vostra::TestSupport {

LibOrvidQt::Data::ExperimentContent tableContent(const TableExperiment& shape)
{
    const std::array<const wchar_t*, 4> flags{L"Red", L"Yellow", L"Green", L"Gray"};
    const std::array<const char*, 4> colors{"#2B4B9B", "#67B32E", "#E52620", "#8E44AD"};
    ExperimentBuilder builder;
    builder.channels(shape.channels).chambers(shape.chambers).dropletsPerChamber(100);
    for (std::size_t chamber = 0; chamber < shape.chambers; ++chamber) {
        // Chamber 4 is red again, like chamber 0.
        builder.generalFlag(chamber, flags[chamber % flags.size()]);
    }
    if (shape.chambers > 2) {
        // 100 droplets form a 10 by 10 grid from (0, 0), so the square covers one corner and
        // leaves most droplets outside.
        builder.exclusion(2, squarePolygon(0, 0, 3, 3));
    }
    auto experiment = builder.build();
    applyUniformThresholds(experiment, 4500);
    for (std::size_t p = 0; p < shape.populations; ++p) {
        // Zones cycle through 1, 2 and 3, so P4 has the zone of P1 but another colour.
        experiment.population(experiment.addPopulation()) = LibOrvidQt::Population::Population(
            {p % 3 + 1}, QStringLiteral("P%1").arg(p + 1), QColor(colors[p % colors.size()]));
    }
    // The pool needs chambers 0 and 1, so a request with fewer chambers is passed over.
    if (shape.pooled && shape.chambers > 1) {
        experiment.createPooling({LibOrvid::Index(0), LibOrvid::Index(1)});
    }
    experiment.setModified(false);
    // Must be read before the experiment is moved into the content.
    const auto channels = experiment.channelCount();
    return LibOrvidQt::Data::ExperimentContent(std::move(experiment),
                                               LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(channels)},
                                               builder.exclusionPolygons());
}

std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> tableDataSet(const TableExperiment& shape)
{
    auto dataSet = std::make_unique<LibOrvidQt::Data::ExperimentDataSet>();
    dataSet->setExperiment(tableContent(shape));
    return dataSet;
}

} // namespace Vostra::TestSupport
