// The sections of the first pages: details, experiment context, channels and chips.

#include "ReportImpl.h"
#include "ReportTranslation.h"

#include "report/ReportTexts.h"

#include "gui/about/ApplicationInformation.h"
#include "liborvid/analysis/ChipType.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"
#include "libutils/RuntimeError.h"

#include <set>
#include <stdexcept>
#include <string>

namespace Vostra::ZephralVexor::Impl {

// A signature is a precondition of the whole report: without one this section throws, and generate
// passes the error on with its text unchanged, so an unsigned experiment gives no PDF.
void PdfReport::writeDetails(Doc& doc) const
{
    writeSectionTitle(doc, tr("Details"));
    const auto signature = m_experiment->signature();
    if (!signature) {
        throw LibUtils::RuntimeError(tr("Cannot export pdf: no signature"));
    }
    const auto application = Gui::getApplicationInfo();
    // The signature date is held in milliseconds and goes through ticks to reach isoTimeText,
    // while the generation time already comes in ticks. A value that is empty here, such as a
    // missing user name, is printed as "n.a." by the table.
    const KeyValueGroup rows{
        {tr("Signature"), tr("Signed by %1 (%2)", signature->name, isoTimeText(ticksFromMilliseconds(signature->date)))},
        {tr("Signature meaning"), signature->purpose},
        {tr("Scan date"), m_details->timestamp},
        {tr("Report generation time"), isoTimeText(currentTicks())},
        {tr("Operator"), m_details->userName},
        {tr("%1 software version", application.displayName), application.version.toWString()},
        {tr("%1 software version", m_details->softwareCommercialName), m_details->softwareVersion},
    };
    writeTable(doc, keyValueTable(rows));
}

void PdfReport::writeExperimentContext(Doc& doc) const
{
    writeSectionTitle(doc, tr("Experiment Context"));
    const auto& zoning = m_experiment->zoning();
    // The focus keeps up to five decimals with trailing zeros dropped, so 1.25 becomes "1.25 mm".
    const KeyValueGroup rows{
        {tr("Template"), m_details->templateName},
        {tr("Focus"), formatNumber(m_scanning->zValue, 5) + L" mm"},
        {tr("Scanner type"), m_details->scannerType},
        {tr("Scanner SN"), m_details->serialNumber},
        {tr("Chip type"), LibOrvid::Analysis::chipTypeToString(m_details->chipType)},
        {tr("Is spill-over compensated"), m_dataSet->isCompensationApplied() ? tr("yes") : tr("no")},
        {tr("Zoning scope"), LibOrvidQt::Zoning::areValuesLockedTogether(zoning) ? tr("Common for all chambers")
                                                                               : tr("Individual per chamber")},
        {tr("Zoning type"), LibOrvidQt::Zoning::isPosNegThreshold(zoning) ? tr("Lines") : tr("Polygons")},
        {tr("Number of samples (taking into account pooled chambers)"), std::to_wstring(sampleCount())},
        {tr("Total number of chambers"), std::to_wstring(m_experiment->chamberCount())},
        {tr("Tray holder ID"), m_details->chipHolderId},
    };
    writeTable(doc, keyValueTable(rows));
}

// Writes one row per channel in the order of the experiment's channel container, joining each
// channel to its exposure time by channel id.
void PdfReport::writeChannels(Doc& doc) const
{
    writeSectionTitle(doc, tr("Channels"));
    std::vector<std::array<std::wstring, 4>> rows;
    for (const auto& [id, channel] : m_experiment->channels()) {
        const auto exposure = m_scanning->exposureTimes.find(id);
        // The join must succeed for every channel: a missing exposure time ends the report instead
        // of leaving a blank cell. generate turns this exception into a RuntimeError that keeps
        // the text after its own prefix.
        if (exposure == m_scanning->exposureTimes.end()) {
            throw std::out_of_range("no exposure time for channel " + std::to_string(id));
        }
        rows.push_back({channel.name, channel.fluorophoreId, channel.targetId, std::to_wstring(exposure->second)});
    }
    writeTable(doc, headedTable({tr("Channels"), tr("Fluorophore"), tr("Target"), tr("Exposure (ms)")}, rows));
}

void PdfReport::writeChips(Doc& doc) const
{
    writeSectionTitle(doc, tr("Chips"));
    // Chambers that share a chip collapse into one entry here. The set also fixes the order of the
    // list, which is by text and not by number: "10" comes before "9".
    std::set<std::wstring> chips;
    for (const auto& chamber : m_experiment->chambers()) {
        chips.insert(chamber->chipId());
    }
    writeTable(doc, singleColumnTable(std::vector<std::wstring>(chips.begin(), chips.end())));
}

// Counts each pooling as one sample in place of its chambers. With 8 chambers and the poolings {0,
// 1, 2} and {3, 4}, the result is 8 - 5 + 2 = 5.
std::size_t PdfReport::sampleCount() const
{
    // A set, so that a chamber held by two poolings is subtracted once. The unsigned subtraction
    // below relies on every pooled number belonging to a chamber of the experiment.
    std::set<std::uint64_t> pooled;
    for (const auto& pooling : m_experiment->poolings()) {
        for (const auto& index : pooling) {
            pooled.insert(index.chamberNumber());
        }
    }
    return m_experiment->chamberCount() - pooled.size() + m_experiment->poolingCount();
}

} // namespace Vostra::ZephralVexor::Impl
