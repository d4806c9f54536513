// "Experiment_Details", "Chamber_Details" and "Results": what the experiment is and what it
// measured.

#include "io/export/ExportText.h"
#include "io/export/TableCells.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/dataset/PooledPopulationStatistics.h"
#include "liborvidqt/io/export/Exporter.h"
#include "liborvidqt/zoning/Zoning.h"

#include <QDateTime>

#include <algorithm>
#include <optional>

namespace Vostra::LibOrvidQt::IO::Impl {
namespace {

const QString experimentTable = QStringLiteral("Experiment_Details");
const QString chamberTable = QStringLiteral("Chamber_Details");
const QString resultsTable = QStringLiteral("Results");

std::wstring yesNo(bool value)
{
    return value ? L"yes" : L"no";
}

std::wstring numbered(const wchar_t* prefix, std::size_t n, const wchar_t* suffix)
{
    return prefix + std::to_wstring(n) + suffix;
}

std::wstring versionText(const LibUtils::VostraVersion& version)
{
    return std::to_wstring(version.generation) + L'.' + std::to_wstring(version.major) + L'.' +
           std::to_wstring(version.minor) + L'.' + std::to_wstring(version.state);
}

// The exposure time of every channel, in ascending channel order.
std::vector<std::uint64_t> exposureTimesOf(const Data::Experiment& experiment)
{
    const auto& times = experiment.scanningParameters().exposureTimes;
    const auto channels = experiment.channelIds();
    if (times.size() != channels.size()) {
        refuseExport(experimentTable, std::to_wstring(times.size()) + L" exposure times for " +
                                          std::to_wstring(channels.size()) + L" channels");
    }
    std::vector<std::uint64_t> ordered;
    for (const auto channel : channels) {
        const auto found = times.find(channel);
        if (found == times.end()) {
            refuseExport(experimentTable, L"no exposure time for channel " + std::to_wstring(channel));
        }
        ordered.push_back(found->second);
    }
    return ordered;
}

// A population's columns in "Results": its prefix and whether it has the sample type column.
struct PopulationColumns {
    Population::Index index;
    std::wstring prefix;
    boost::optional<std::size_t> sampleTypeChannel;
};

std::vector<PopulationColumns> resultPopulations(const Data::ExperimentDataSet& dataSet)
{
    std::vector<PopulationColumns> populations;
    for (std::size_t position = 0; position < dataSet.populationCount(); ++position) {
        const Population::Index index(position);
        const auto& population = dataSet.population(index);
        PopulationColumns columns{index, underscoredName(population.name), boost::none};
        if (population.m_has_specific_negative_zones) {
            columns.prefix += L'*';
        }
        if (dataSet.isDefaultChannelPopulation(index)) {
            columns.sampleTypeChannel = dataSet.singleChannelOfPopulation(index);
        }
        populations.push_back(std::move(columns));
    }
    return populations;
}

ColumnNames resultColumnNames(const std::vector<PopulationColumns>& populations)
{
    ColumnNames names = identityColumnNames();
    names.insert(names.end(), {L"PoolingID", L"TotalNumberOfDroplets"});
    for (const auto& population : populations) {
        if (population.sampleTypeChannel) {
            names.push_back(population.prefix + L"_SampleType");
        }
        for (const wchar_t* suffix :
             {L"_ProcessedDilutionStock", L"_Concentration", L"_NumberOfPositiveDroplets", L"_NumberOfNegativeDroplets",
              L"_SeparabilityScore", L"_ConcentrationStock_Min", L"_ConcentrationStock_Max",
              L"_ConcentrationStock_RelativeUncertainty"}) {
            names.push_back(population.prefix + suffix);
        }
    }
    return names;
}

double dilutionOf(const Data::ExperimentDataSet& dataSet, const LibOrvid::Index& chamber, Population::Index population)
{
    return dataSet.populationDilution(chamber, population).value_or(1.0);
}

Row chamberResultRow(const Data::ExperimentDataSet& dataSet, const Data::PopulationStatisticsTable& statistics,
                     std::size_t chamberNumber, const std::vector<PopulationColumns>& populations)
{
    const auto& experiment = dataSet.experiment();
    const LibOrvid::Index index(chamberNumber);
    const auto& chamber = experiment.chamber(index);
    Row row;
    appendIdentityCells(row, chamber);
    row.emplace_back(poolingIdText(experiment, chamberNumber));
    row.emplace_back(static_cast<std::size_t>(statistics.chamberDropletCount(index)));
    for (const auto& population : populations) {
        if (population.sampleTypeChannel) {
            row.emplace_back(sampleTypeCodeOf(resultsTable, chamber, *population.sampleTypeChannel));
        }
        const auto& cell = statistics.statistics(index, population.index);
        row.emplace_back(dilutionOf(dataSet, index, population.index));
        row.emplace_back(roundForDisplay(cell.stock_concentration));
        row.emplace_back(static_cast<std::size_t>(cell.positives));
        row.emplace_back(static_cast<std::size_t>(cell.negatives));
        row.emplace_back(cell.separability_score);
        row.emplace_back(roundForDisplay(cell.stock_lower_bound));
        row.emplace_back(roundForDisplay(cell.stock_upper_bound));
        row.emplace_back(Percentage{roundForDisplay(100.0 * cell.relative_uncertainty)});
    }
    return row;
}

Row poolingResultRow(const Data::ExperimentDataSet& dataSet, PoolingIndex pooling,
                     const std::vector<PopulationColumns>& populations)
{
    const auto& experiment = dataSet.experiment();
    const auto& chambers = experiment.poolings().at(pooling);
    const auto& first = experiment.chamber(chambers.front());
    Row row{first.sampleName(), std::wstring(), first.sampleName(), first.chamberContext(),
            std::to_wstring(pooling + 1)};
    std::size_t droplets = 0;
    for (const auto& chamber : chambers) {
        droplets += static_cast<std::size_t>(dataSet.chamberDropletCount(chamber));
    }
    row.emplace_back(droplets);
    for (const auto& population : populations) {
        if (population.sampleTypeChannel) {
            row.emplace_back(sampleTypeCodeOf(resultsTable, first, *population.sampleTypeChannel));
        }
        const PooledPopulationStatistics pooled(&dataSet, population.index, &chambers);
        row.emplace_back(dilutionOf(dataSet, chambers.front(), population.index));
        row.emplace_back(roundForDisplay(pooled.concentration()));
        row.emplace_back(static_cast<std::size_t>(pooled.positiveCount()));
        row.emplace_back(static_cast<std::size_t>(pooled.negativeCount()));
        row.emplace_back(std::wstring());
        row.emplace_back(roundForDisplay(pooled.concentrationMin()));
        row.emplace_back(roundForDisplay(pooled.concentrationMax()));
        row.emplace_back(Percentage{roundForDisplay(100.0 * pooled.relativeUncertainty())});
    }
    return row;
}

} // namespace

void Exporter::writeExperimentContextData(const LibUtils::VostraVersion& version)
{
    const auto& experiment = m_data_set->experiment();
    if (experiment.chamberCount() == 0) {
        refuseExport(experimentTable, L"the experiment has no chamber");
    }
    const auto exposureTimes = exposureTimesOf(experiment);
    ColumnNames names;
    Row row;
    std::size_t n = 1;
    for (const auto& [channel, info] : experiment.channels()) {
        names.push_back(numbered(L"Fluorophore", n, L"_name"));
        names.push_back(numbered(L"Fluorophore", n, L"_target"));
        row.emplace_back(info.fluorophoreId);
        row.emplace_back(info.targetId);
        ++n;
    }
    names.insert(names.end(), {L"Comments", L"Scan_Focus"});
    row.emplace_back(experiment.comment());
    row.emplace_back(experiment.scanningParameters().zValue);
    for (std::size_t time = 0; time < exposureTimes.size(); ++time) {
        names.push_back(numbered(L"Scan_LED", time + 1, L"_ExcitationTime"));
        row.emplace_back(static_cast<std::size_t>(exposureTimes[time]));
    }
    const auto& zoning = experiment.zoning();
    const auto& details = experiment.experimentDetails(LibOrvid::Index(0));
    names.insert(names.end(), {L"Is_spillover_compensation_applied", L"Zephral Vexor version", L"Export timestamp",
                               L"Zoning Scope", L"Zoning Type", L"Chip Type", L"Mix Name", L"Kit Name", L"Scanner Type",
                               L"Template Name", L"Official Template", L"ChipHolder ID"});
    row.emplace_back(yesNo(m_data_set->isCompensationApplied()));
    row.emplace_back(versionText(version));
    row.emplace_back(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdWString());
    row.emplace_back(std::wstring(Zoning::areValuesLockedTogether(zoning) ? L"Common for all chambers"
                                                                           : L"Individual per chamber"));
    row.emplace_back(std::wstring(Zoning::isPosNegThreshold(zoning) ? L"Lines" : L"Polygons"));
    row.emplace_back(LibOrvid::Analysis::chipTypeToString(details.chipType));
    row.emplace_back(details.mixName);
    row.emplace_back(details.kitName);
    row.emplace_back(details.scannerType);
    row.emplace_back(details.templateName);
    row.emplace_back(yesNo(details.isOfficialTemplate));
    row.emplace_back(details.chipHolderId);
    writeTable(experimentTable, names, {row});
}

void Exporter::writeChamberContextData()
{
    const auto& experiment = m_data_set->experiment();
    const auto channels = experiment.channelIds();
    ColumnNames names = identityColumnNames();
    names.push_back(L"PoolingID");
    for (std::size_t n = 1; n <= channels.size(); ++n) {
        names.push_back(numbered(L"Chan", n, L"_SampleType"));
        names.push_back(numbered(L"Chan", n, L"_ReferenceConcentrationStock"));
        names.push_back(numbered(L"Chan", n, L"_DilutionStock"));
    }
    names.insert(names.end(), {L"Experiment ID", L"Zephral Reader version", L"Scan timestamp", L"Scanner SN",
                               L"Scanner resolution (microns/pixel)", L"User name", L"ChipHolderID", L"ChipSlotID",
                               L"Nb Manually Removed Droplets", L"Chip Type", L"Droplet Diameter (microns)"});
    const std::wstring diameter =
        QString::fromLatin1(fixedSixDecimals(experiment.config().m_drop_diameter).c_str()).toStdWString();
    Rows rows;
    for (const auto number : experiment.chamberIndexesByPosition()) {
        const auto& chamber = experiment.chamber(LibOrvid::Index(number));
        Row row;
        appendIdentityCells(row, chamber);
        row.emplace_back(poolingIdText(experiment, number));
        for (const auto channel : channels) {
            const auto& sample = sampleOf(chamberTable, chamber, channel);
            row.emplace_back(sampleTypeCodeOf(chamberTable, chamber, channel));
            if (sample.referenceConcentration) {
                row.emplace_back(*sample.referenceConcentration);
            } else {
                row.emplace_back(std::wstring());
            }
            row.emplace_back(sample.dilution);
        }
        const auto& details = chamber.details();
        row.emplace_back(details.experimentId);
        row.emplace_back(details.softwareVersion);
        row.emplace_back(details.timestamp);
        row.emplace_back(details.serialNumber);
        row.emplace_back(details.scannerResolution);
        row.emplace_back(details.userName);
        row.emplace_back(static_cast<std::size_t>(details.holderPositionNo));
        row.emplace_back(static_cast<std::size_t>(details.chipPositionNo));
        row.emplace_back(static_cast<std::size_t>(std::max<std::int64_t>(0, m_data_set->pipelines().removedDropletCount(number))));
        row.emplace_back(LibOrvid::Analysis::chipTypeToString(details.chipType));
        row.emplace_back(diameter);
        rows.push_back(std::move(row));
    }
    writeTable(chamberTable, names, rows);
}

void Exporter::writeResults()
{
    const auto& experiment = m_data_set->experiment();
    const auto populations = resultPopulations(*m_data_set);
    const auto statistics = m_data_set->statistics();
    Rows rows;
    // The pooling of the chamber before; none before the first chamber or after one not pooled.
    std::optional<PoolingIndex> previousPooling;
    for (const auto number : experiment.chamberIndexesByPosition()) {
        const auto pooling = experiment.poolingGroupOf(LibOrvid::Index(number));
        if (pooling && previousPooling != *pooling) {
            rows.push_back(poolingResultRow(*m_data_set, *pooling, populations));
        }
        previousPooling = pooling ? std::optional<PoolingIndex>(*pooling) : std::nullopt;
        rows.push_back(chamberResultRow(*m_data_set, *statistics, number, populations));
    }
    writeTable(resultsTable, resultColumnNames(populations), rows);
}

} // namespace Vostra::LibOrvidQt::IO::Impl
