// The body of the report: the pages of every sample and chamber with their 2-D dot plots, and
// the audit trail.

#include "ReportImpl.h"
#include "ReportTranslation.h"

#include "report/ReportTexts.h"

#include "liborvidqt/data/Channels.h"
#include "liborvidqt/data/QualityFlagLevel.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/dataset/PooledPopulationStatistics.h"
#include "libutils/RuntimeError.h"
#include "screens/plotexport/PlotExporter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <set>

namespace Vostra::ZephralVexor::Impl {

namespace {

// The one sample type for which channelSampleRows adds a reference concentration row.
constexpr int sampleTypeWithReference = 3; // "S"

// Keeps an absent number apart from zero: absent becomes an empty text and is shown as "n.a.",
// while 0 is printed as "0".
std::wstring optionalNumber(const boost::optional<double>& value)
{
    return value ? formatNumber(*value, 5) : std::wstring();
}

} // namespace

// Searches the poolings from the start and stops at the first match, so a chamber listed in two
// poolings is reported under the earlier one. The result is empty for an unpooled chamber.
boost::optional<std::size_t> PdfReport::poolingOf(std::size_t chamber) const
{
    const auto& poolings = m_experiment->poolings();
    for (std::size_t position = 0; position < poolings.size(); ++position) {
        for (const auto& index : poolings[position]) {
            if (index.chamberNumber() == chamber) {
                return position;
            }
        }
    }
    return boost::none;
}

// Walks the chambers in position order and puts the pages of a pooling just before the first of
// its chambers. With chambers 0 to 3 in that order and one pooling {1, 2}, the pages run: chamber
// 0, the pooling, chamber 1, chamber 2, chamber 3.
void PdfReport::writeSamples(Doc& doc) const
{
    std::set<PoolingPosition> written;
    bool first = true;
    for (const std::size_t chamber : m_experiment->chamberIndexesByPosition()) {
        // The first chamber starts on the page that writeDocument has already opened; breaking
        // here as well would leave that page blank.
        if (!first) {
            doc.newPage();
        }
        first = false;
        const auto pooling = poolingOf(chamber);
        // insert reports true just the first time a position is added, so the later chambers of
        // the same pooling skip this block. The test of pooling must come first, because an empty
        // optional may not be dereferenced.
        if (pooling && written.insert(*pooling).second) {
            const auto& chambers = m_experiment->poolings()[*pooling];
            writeSectionTitle(doc, tr("Pooling sample Name"));
            // The pooling has no name of its own here and takes the sample name of its first
            // chamber. The list cannot be empty, as the current chamber was found in it.
            writeSubtitle(doc, m_experiment->chamber(chambers.front()).sampleName());
            writePoolingSampleDetails(doc, *pooling);
            writePoolingResult(doc, *pooling);
            doc.newPage();
            writePlots(doc, chambers);
            // The chamber section below does not break the page itself, so this keeps it off the
            // page of the pooled plots.
            doc.newPage();
        }
        writeSectionTitle(doc, tr("Chamber Name"));
        writeSubtitle(doc, m_experiment->chamber(LibOrvid::Index(chamber)).displayName());
        writeChamberDetails(doc, chamber);
        writeChamberResult(doc, chamber);
        doc.newPage();
        writePlots(doc, {LibOrvid::Index(chamber)});
    }
}

// Puts identity, quality flags and the samples of each channel into one banded table, with one
// group for each channel.
void PdfReport::writeChamberDetails(Doc& doc, std::size_t chamber) const
{
    writeSectionTitle(doc, tr("Chamber details"));
    const auto& record = m_experiment->chamber(LibOrvid::Index(chamber));
    const auto pooling = poolingOf(chamber);
    // The pooling id is printed counting from 1, so position 0 is shown as 1. The quality flags
    // stay a group even when there are none, so the first channel is on the secondary colour in
    // either case.
    std::vector<KeyValueGroup> groups{
        {{tr("Chamber ID"), record.fullId()},
         {tr("Sample name"), record.sampleName()},
         {tr("Chamber context"), record.chamberContext()},
         {tr("Pooling id"), pooling ? std::to_wstring(*pooling + 1) : std::wstring()}},
        qualityFlagRows(chamber)};
    // The vector returned by the call lives until the loop ends, so its groups can be moved out
    // instead of copied.
    for (auto& group : chamberChannelGroups(chamber)) {
        groups.push_back(std::move(group));
    }
    writeTable(doc, groupedKeyValueTable(groups));
}

// Gives one row per criterion in the container's order; of each flag just its first part, the
// level, is printed.
KeyValueGroup PdfReport::qualityFlagRows(std::size_t chamber) const
{
    KeyValueGroup rows;
    for (const auto& [criterion, flag] : m_experiment->qualityCriteria(chamber).flags) {
        rows.emplace_back(tr("Quality flag: ") + criterion, LibOrvidQt::Data::qualityFlagLevel(flag.first));
    }
    return rows;
}

// Combines two lookups by the same channel id: the chamber's sample for its values and the
// experiment's channel for its name. Type 3 yields three rows, the other types two.
KeyValueGroup PdfReport::channelSampleRows(std::size_t chamber, std::size_t channel) const
{
    const auto& samples = m_experiment->chamber(LibOrvid::Index(chamber)).channelSamples();
    const auto sample = samples.find(channel);
    const auto record = m_experiment->channels().find(channel);
    // Both lookups are checked before either iterator is used. A channel known to the experiment
    // but without a sample in this chamber stops the whole export.
    if (sample == samples.end() || record == m_experiment->channels().end()) {
        throw LibUtils::RuntimeError(tr("Cannot export pdf: channel %1 cannot be retrieved", std::to_wstring(channel)));
    }
    const std::wstring prefix = record->second.name + L" / ";
    // std::tie builds a tuple of references, so these names refer to the fields of the stored
    // sample and stay valid as long as it does.
    const auto& [type, reference, dilution] = std::tie(sample->second.sampleType, sample->second.referenceConcentration,
                                                       sample->second.dilution);
    KeyValueGroup rows{{prefix + tr("sample Type"), LibOrvidQt::sampleTypeCode(type)}};
    // For this type the row appears even when the reference is absent, and then reads "n.a."; for
    // the other types there is no such row.
    if (type == sampleTypeWithReference) {
        rows.emplace_back(prefix + tr("reference concentration"),
                          reference ? formatNumber(*reference, 5) + L" cp/\u03BCL" : std::wstring());
    }
    rows.emplace_back(prefix + tr("dilution"), formatNumber(dilution, 5));
    return rows;
}

std::vector<KeyValueGroup> PdfReport::chamberChannelGroups(std::size_t chamber) const
{
    std::vector<KeyValueGroup> groups;
    // Follows the experiment's list of channel ids and not the chamber's samples, so every chamber
    // shows the same channels in the same order.
    for (const std::size_t channel : m_experiment->channelIds()) {
        groups.push_back(channelSampleRows(chamber, channel));
    }
    return groups;
}

// Names the population in each key, since all populations share one table and are otherwise told
// apart by the band colour alone.
std::wstring PdfReport::populationPrefix(LibOrvidQt::Population::Index population) const
{
    return m_experiment->population(population).name.toStdWString() + L" / ";
}

// Validity and droplet count form the first band, followed by one band per population: population
// 0 on the primary colour, population 1 on the secondary one, and so on.
void PdfReport::writeChamberResult(Doc& doc, std::size_t chamber) const
{
    writeSectionTitle(doc, tr("Chamber Result"));
    const LibOrvid::Index index(chamber);
    std::vector<KeyValueGroup> groups{
        {{tr("Validity"), validityText(m_experiment->chamber(index).validity())},
         {tr("Total number of droplets"), std::to_wstring(m_dataSet->chamberDropletCount(index))}}};
    for (std::size_t p = 0; p < m_dataSet->populationCount(); ++p) {
        groups.push_back(populationResultRows(chamber, LibOrvidQt::Population::Index(p)));
    }
    writeTable(doc, groupedKeyValueTable(groups));
}

KeyValueGroup PdfReport::populationResultRows(std::size_t chamber, LibOrvidQt::Population::Index population) const
{
    const LibOrvid::Index index(chamber);
    const std::wstring prefix = populationPrefix(population);
    // Fetched once, so the rows below describe the same set of statistics.
    const auto statistics = m_dataSet->populationStatistics(index, population);
    return {
        {prefix + tr("dilution"), optionalNumber(m_dataSet->populationDilution(index, population))},
        {prefix + tr("concentration"), formatConcentration(statistics.concentration)},
        {prefix + tr("number of positive droplets"), std::to_wstring(statistics.positives)},
        {prefix + tr("number of negative droplets"), std::to_wstring(statistics.negatives)},
        {prefix + tr("min concentration"), formatConcentration(statistics.concentration_lower_bound)},
        {prefix + tr("max concentration"), formatConcentration(statistics.concentration_upper_bound)},
        {prefix + tr("relative uncertainty"), formatPercentage(statistics.relative_uncertainty)},
        {prefix + tr("separability"), formatNumber(statistics.separability_score, 1)},
    };
}

// The first chamber stands for the whole pooling: context and channel samples are taken from it
// and are not compared with those of the other chambers.
void PdfReport::writePoolingSampleDetails(Doc& doc, PoolingPosition pooling) const
{
    writeSectionTitle(doc, tr("Pooling sample details"));
    const auto first = m_experiment->poolings()[pooling].front();
    std::vector<KeyValueGroup> groups{{{tr("Sample context"), m_experiment->chamber(first).chamberContext()},
                                       {tr("Pooling id"), std::to_wstring(pooling + 1)},
                                       {tr("Quality flag"), LibOrvidQt::Data::qualityFlagLevel(m_experiment->poolingQcFlag(pooling))}}};
    for (auto& group : chamberChannelGroups(first.chamberNumber())) {
        groups.push_back(std::move(group));
    }
    writeTable(doc, groupedKeyValueTable(groups));
}

// Sums the droplets of all pooled chambers and reduces their validities to one: the common value
// if they agree, otherwise 0. Validities of 1, 1 and 2 are therefore shown as "Undefined".
void PdfReport::writePoolingResult(Doc& doc, PoolingPosition pooling) const
{
    writeSectionTitle(doc, tr("Pooling Result"));
    const auto& chambers = m_experiment->poolings()[pooling];
    const int validity = m_experiment->chamber(chambers.front()).validity();
    bool sameValidity = true;
    std::uint64_t droplets = 0;
    for (const auto& chamber : chambers) {
        // Once a chamber differs the flag stays false, but the loop has to run on because the
        // droplet sum needs every chamber.
        sameValidity = sameValidity && m_experiment->chamber(chamber).validity() == validity;
        droplets += m_dataSet->chamberDropletCount(chamber);
    }
    std::vector<KeyValueGroup> groups{{{tr("Validity"), validityText(sameValidity ? validity : 0)},
                                       {tr("Total number of droplets"), std::to_wstring(droplets)}}};
    for (std::size_t p = 0; p < m_dataSet->populationCount(); ++p) {
        groups.push_back(pooledPopulationResultRows(pooling, LibOrvidQt::Population::Index(p)));
    }
    writeTable(doc, groupedKeyValueTable(groups));
}

// The counts and concentrations are computed over all chambers of the pooling, while the dilution
// is read from the first chamber only. Keep the shared keys equal to those of
// populationResultRows, so that pooled and single results read alike.
KeyValueGroup PdfReport::pooledPopulationResultRows(PoolingPosition pooling,
                                                    LibOrvidQt::Population::Index population) const
{
    const auto& chambers = m_experiment->poolings()[pooling];
    const std::wstring prefix = populationPrefix(population);
    const LibOrvidQt::PooledPopulationStatistics pooled(m_dataSet, population, &chambers);
    return {
        {prefix + tr("dilution"), optionalNumber(m_dataSet->populationDilution(chambers.front(), population))},
        {prefix + tr("concentration"), formatConcentration(pooled.concentration())},
        {prefix + tr("number of positive droplets"), std::to_wstring(pooled.positiveCount())},
        {prefix + tr("number of negative droplets"), std::to_wstring(pooled.negativeCount())},
        {prefix + tr("min concentration"), formatConcentration(pooled.concentrationMin())},
        {prefix + tr("max concentration"), formatConcentration(pooled.concentrationMax())},
        {prefix + tr("relative uncertainty"), formatPercentage(pooled.relativeUncertainty())},
    };
}

// Lets the plot exporter write picture files to a temporary folder and places them one after
// another in the document. One call serves both a single chamber and all chambers of a pooling.
void PdfReport::writePlots(Doc& doc, const std::vector<LibOrvid::Index>& chambers) const
{
    // A new folder for each call keeps pictures of earlier chambers out of this one. It is removed
    // when the method returns, after the images have been added.
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        throw LibUtils::RuntimeError(tr("Cannot export pdf: cannot create tmp dir"));
    }
    std::set<QString> written;
    try {
        written = m_plotExporter->exportPlots(QList<LibOrvid::Index>(chambers.begin(), chambers.end()), folder.path(), 0);
    } catch (const LibUtils::RuntimeError& error) {
        // The prefix is added here because generate passes a RuntimeError on without touching its
        // text.
        throw LibUtils::RuntimeError(tr("Cannot export pdf: %1", error.wideMessage()));
    }
    // Each returned path is read as a folder of pictures. The set orders the folders by path text
    // and the listing orders files by name without regard to case, so the order of the plots does
    // not follow the order of the chambers passed in.
    for (const QString& path : written) {
        const auto files = QDir(path).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& file : files) {
            // Each plot gets a height of (842 - 2 * 72) / 3, about 232.67.
            doc.addImage(file.filePath().toStdWString(), std::nullopt, Style::plotHeight, false,
                         LibPdfGenerator::PdfAlignment::Center);
        }
    }
}

// Writes a legend for the layout and then the entries in the order the experiment holds them. An
// entry dated before 1970 makes isoTimeText throw and so ends the export.
void PdfReport::writeAuditTrail(Doc& doc) const
{
    writeSectionTitle(doc, tr("Audit trail"));
    doc.addText(tr("[Timestamp] by Username:\nMessage\n\n"), Style::font(12.0, Style::primary(), true));
    const auto head = Style::font(10.0, Style::primary(), true);
    const auto message = Style::font(10.0, Style::primary());
    for (const auto& entry : m_experiment->auditTrail()) {
        // Head and message are separate calls because a call takes one font. The message is added
        // without going through tr, so a "%1" inside it is printed unchanged.
        doc.addText(tr("[%1] by %2: ", isoTimeText(ticksFromMilliseconds(entry.timestamp)), entry.username), head);
        doc.addText(entry.message + L"\n\n", message);
    }
}

} // namespace Vostra::ZephralVexor::Impl
