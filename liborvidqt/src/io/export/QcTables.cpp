// "QC_Indicators" and "QC_Advanced": the quality flags and scores of every chamber, its
// thresholds and how well each population's droplets stand apart.

#include "dataset/ChamberWalk.h"
#include "io/export/ExportText.h"
#include "io/export/TableCells.h"
#include "liborvidqt/data/QualityFlagLevel.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/export/Exporter.h"
#include "liborvidqt/zoning/Zoning.h"

namespace Vostra::LibOrvidQt::IO::Impl {
namespace {

const QString indicatorsTable = QStringLiteral("QC_Indicators");
const QString advancedTable = QStringLiteral("QC_Advanced");

// The criterion the quality-control screen shows apart, not among the indicators.
const std::wstring separabilityCriterion = L"Separability";
// Has to equal the number of QC_/Score_ heading pairs in writeQcIndicators, since each criterion
// fills one such pair.
constexpr std::size_t criterionCount = 3;

std::wstring realText(double value)
{
    return QString::fromLatin1(fixedSixDecimals(value).c_str()).toStdWString();
}

// One value "%f"; any other count "(a; b; ...)".
std::wstring valueListText(const std::vector<double>& values)
{
    if (values.size() == 1) {
        return realText(values.front());
    }
    // An empty list comes out as "()", while 1.5 and 2 give "(1.500000; 2.000000)".
    std::wstring text = L"(";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) {
            text += L"; ";
        }
        text += realText(values[i]);
    }
    return text + L')';
}

// A lone mean stays a double, so that its cell is numeric; several means, or none, become one
// text. Either way the list takes exactly one cell, which keeps the row in step with its headings.
CellValue meansCell(const std::vector<double>& means)
{
    if (means.size() == 1) {
        return means.front();
    }
    return valueListText(means);
}

// Channels are counted from 0 in the set and from 1 in the text: channels 0 and 2 give "1,3". An
// empty set gives an empty text.
std::wstring dimensionsText(const Data::ChannelSet& channels)
{
    std::wstring text;
    for (const auto channel : channels) {
        if (!text.empty()) {
            text += L',';
        }
        text += std::to_wstring(channel + 1);
    }
    return text;
}

// The chamber's thresholds in ascending channel order; refuses the table when a channel has none.
void appendThresholdCells(Row& row, const std::map<std::size_t, std::size_t>& thresholds,
                          const std::vector<std::size_t>& channels, const Data::Chamber& chamber, const wchar_t* kind)
{
    // Both this count and the lookups below are needed: the count alone would accept thresholds
    // for channels 0 and 5 where 0 and 1 are expected, and the lookups alone would overlook a
    // surplus threshold.
    if (thresholds.size() != channels.size()) {
        refuseExport(advancedTable, chamberInMessage(chamber) + L" has " + std::to_wstring(thresholds.size()) + L" " +
                                        kind + L" thresholds for " + std::to_wstring(channels.size()) + L" channels");
    }
    for (const auto channel : channels) {
        const auto found = thresholds.find(channel);
        if (found == thresholds.end()) {
            refuseExport(advancedTable, chamberInMessage(chamber) + L" has no " + kind + L" threshold for channel " +
                                            std::to_wstring(channel));
        }
        row.emplace_back(std::to_wstring(found->second));
    }
}

} // namespace

// Gathers the rows of all chambers before the one call of writeTable, so a refusal for a single
// chamber keeps the whole table from being written.
void Exporter::writeQcIndicators()
{
    const auto& experiment = m_data_set->experiment();
    ColumnNames names = identityColumnNames();
    names.insert(names.end(), {L"Global_QC_Chamber", L"QC_Image_Sharpness", L"Score_Image_Sharpness",
                               L"QC_Nb_Analyzable Droplets", L"Score_Nb_Analyzable Droplets", L"QC_Nb_Saturated_Objects",
                               L"Score_Nb_Saturated_Objects"});
    Rows rows;
    for (const auto number : experiment.chamberIndexesByPosition()) {
        const auto& chamber = experiment.chamber(LibOrvid::Index(number));
        const auto& quality = chamber.quality();
        Row row;
        appendIdentityCells(row, chamber);
        row.emplace_back(Data::qualityFlagLevel(quality.generalFlag));
        std::size_t criteria = 0;
        // The criterion's name is not written, so a flag and its score land under whichever
        // heading pair comes next: the order in which quality.flags gives its entries has to match
        // the fixed headings.
        for (const auto& [name, flagAndScore] : quality.flags) {
            if (name == separabilityCriterion) {
                continue;
            }
            row.emplace_back(Data::qualityFlagLevel(flagAndScore.first));
            row.emplace_back(flagAndScore.second);
            ++criteria;
        }
        // Four identity cells, the general flag and three pairs make the 11 cells the headings
        // call for; two criteria would give only 9.
        if (criteria != criterionCount) {
            refuseExport(indicatorsTable, chamberInMessage(chamber) + L" has " + std::to_wstring(criteria) +
                                              L" quality criteria besides Separability, not 3");
        }
        rows.push_back(std::move(row));
    }
    writeTable(indicatorsTable, names, rows);
}

// Settles the headings and the populations' channels once, then fills each chamber's row in the
// same order. A threshold zoning with 2 channels and 3 populations gives 4 identity, 4 threshold
// and 18 population columns, 26 in all.
void Exporter::writeAdvancedQcIndicators()
{
    const auto& experiment = m_data_set->experiment();
    const auto& zoning = experiment.zoning();
    // Null when the zoning is of another kind. Headings and rows both test this pointer, so the
    // threshold columns are present in both or in neither.
    const auto* currentThresholds = boost::get<Zoning::PosNegThreshold>(&zoning);
    const auto channels = experiment.channelIds();

    ColumnNames names = identityColumnNames();
    if (currentThresholds) {
        // All automated columns come before the manual ones, matching the two appendThresholdCells
        // calls below. The LED number is the channel's place in the list, counted from 1.
        for (const wchar_t* kind : {L"_AutomatedThreshold", L"_ManualThreshold"}) {
            for (std::size_t n = 1; n <= channels.size(); ++n) {
                names.push_back(L"Analysis_LED" + std::to_wstring(n) + kind);
            }
        }
    }
    std::vector<Data::Detail::PopulationWalkInput> walkInputs;
    for (std::size_t position = 0; position < m_data_set->populationCount(); ++position) {
        const auto& population = m_data_set->population(Population::Index(position));
        const std::wstring prefix = underscoredName(population.name);
        for (const wchar_t* suffix :
             {L"_dimensions", L"_separability", L"_mu_pos", L"_mu_neg", L"_std_dev_pos", L"_std_dev_neg"}) {
            names.push_back(prefix + suffix);
        }
        // Keeps the population's address, so the populations must stay in place until the last
        // walkChamber call.
        walkInputs.push_back({&population, Data::channelsOfPopulation(zoning, population)});
    }

    const auto buffers = m_data_set->pipelines().buffers();
    Rows rows;
    for (const auto number : experiment.chamberIndexesByPosition()) {
        const auto& chamber = experiment.chamber(LibOrvid::Index(number));
        // The chamber's number, not its place in this loop, indexes the buffers.
        if (!buffers || number >= buffers->size()) {
            refuseExport(advancedTable, chamberInMessage(chamber) + L" has no processed droplets");
        }
        Row row;
        appendIdentityCells(row, chamber);
        if (currentThresholds) {
            appendThresholdCells(row, experiment.thresholds().thresholdsOfChamber(number), channels, chamber,
                                 L"automated");
            appendThresholdCells(row, currentThresholds->thresholdsOfChamber(number), channels, chamber, L"manual");
        }
        const auto results = Data::Detail::walkChamber(buffers->droplets(number), walkInputs);
        // Result and input share an index, so walkChamber has to give its results in the order of
        // walkInputs, which is also that of the headings.
        for (std::size_t population = 0; population < results.size(); ++population) {
            const auto& separability = results[population].separability;
            // These six cells follow the order of the six heading suffixes above.
            row.emplace_back(dimensionsText(walkInputs[population].channels));
            row.emplace_back(separability.score);
            row.emplace_back(meansCell(separability.positive_centroid));
            row.emplace_back(meansCell(separability.negative_centroid));
            row.emplace_back(separability.positive_spread);
            row.emplace_back(separability.negative_spread);
        }
        rows.push_back(std::move(row));
    }
    writeTable(advancedTable, names, rows);
}

} // namespace Vostra::LibOrvidQt::IO::Impl
