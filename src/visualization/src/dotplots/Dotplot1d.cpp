#include "visualization/dotplots/Dotplot1d.h"

#include "visualization/DataSetReadLock.h"
#include "visualization/dotplots/AuditedZoningEdit.h"

#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidqt/display/ThresholdPosition.h"
#include "libelectronicrecords/Permission.h"
#include "libutils/Log.h"
#include "zoningeditor/PlotItemThreshold.h"

#include <qwt_scale_div.h>

#include <algorithm>
#include <exception>
#include <map>

namespace Vostra::Gui::Visualization::Dotplots {

Dotplot1d::Dotplot1d(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t channel, QWidget* parent)
    : BasicDotplot1d(dataSet, channel, parent)
{
    connect(dataSet, &LibOrvidQt::Data::ExperimentDataSet::zoningModified, this, &Dotplot1d::refreshThresholds);
    connect(dataSet, &LibOrvidQt::Data::ExperimentDataSet::zoningApplied, this, &Dotplot1d::redraw);
    connect(this, &ZoningDotPlot::itemDoneBeingMoved, this, &Dotplot1d::writeMovedThresholds);
}

QString Dotplot1d::plotKind() const
{
    return QStringLiteral("dotplot1D_") + m_data_set->channelName(m_channel);
}

// The redraw holds the read lock through the extraction: the lines take their thresholds
// here, so that no writer can come between the new lines and their values.
void Dotplot1d::extractDataForCurves(const std::vector<LibOrvid::Index>& chambers)
{
    removeThresholdItems();
    BasicDotplot1d::extractDataForCurves(chambers);
    createThresholdItems(chamberEnds(chambers));
    placeThresholds(chambers);
}

void Dotplot1d::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    BasicDotplot1d::updateAxis(parameters);
    refreshThresholds();
}

void Dotplot1d::onZoningSwitched()
{
    redraw();
}

void Dotplot1d::forceRedraw()
{
    redraw();
}

void Dotplot1d::removeThresholdItems()
{
    for (auto* item : m_threshold_items) {
        removeItem(item);
    }
    m_threshold_items.clear();
}

void Dotplot1d::createThresholdItems(std::vector<int> chamberEnds)
{
    if (!LibOrvidQt::Zoning::isPosNegThreshold(m_data_set->experiment().zoning())) {
        return;
    }
    chamberEnds.insert(chamberEnds.begin(), 0);
    const bool locked = !m_data_set->experiment().hasPermission(LibElectronicRecords::Permission::AnalyseExperiment);
    const QColor colour = m_data_set->channelColor(m_channel);
    for (std::size_t i = 0; i + 1 < chamberEnds.size(); ++i) {
        auto* item = new ZoningEditor::PlotItemThreshold(this, static_cast<double>(i) * 10000, colour, Qt::Horizontal,
                                                         locked);
        item->setLimits(chamberEnds[i], chamberEnds[i + 1]);
        item->setZ(30);
        m_threshold_items.push_back(item);
    }
}

void Dotplot1d::refreshThresholds()
{
    const auto chambers = selection();
    if (m_threshold_items.empty() || m_data_set->chamberCount() == 0 || chambers.empty()) {
        return;
    }
    // A busy data set leaves the lines where they are until the next refresh.
    DataSetReadLock lock(m_data_set);
    if (!lock) {
        return;
    }
    const auto inPipeline = LibOrvidQt::Data::pipelineChamberCount(m_data_set);
    if (std::any_of(chambers.begin(), chambers.end(),
                    [inPipeline](const LibOrvid::Index& chamber) { return chamber.chamberNumber() >= inPipeline; })) {
        return;
    }
    removeThresholdItems();
    createThresholdItems(chamberEnds(chambers));
    placeThresholds(chambers);
}

void Dotplot1d::placeThresholds(const std::vector<LibOrvid::Index>& chambers)
{
    const auto& temporary = m_data_set->experiment().temporaryZoning();
    const auto& current = m_data_set->experiment().zoning();
    const auto holds = [this](const LibOrvidQt::Zoning::Zoning& zoning, const LibOrvid::Index& chamber) {
        const auto channels = LibOrvidQt::Zoning::channels(zoning);
        return std::find(channels.begin(), channels.end(), m_channel) != channels.end()
            && chamber.chamberNumber() < LibOrvidQt::Zoning::chamberCount(zoning);
    };
    for (std::size_t i = 0; i < m_threshold_items.size(); ++i) {
        const LibOrvidQt::ThresholdKey key{m_channel, chambers[i]};
        if (holds(temporary, key.chamber)) {
            m_threshold_items[i]->setValue(static_cast<double>(LibOrvidQt::Zoning::threshold(temporary, key)));
        }
        if (holds(current, key.chamber)) {
            m_threshold_items[i]->setReferenceValue(static_cast<double>(LibOrvidQt::Zoning::threshold(current, key)));
        }
    }
}

void Dotplot1d::writeMovedThresholds(const QList<ZoningEditor::PlotItemAbstract*>& items)
{
    if (!m_data_set->experiment().hasPermission(LibElectronicRecords::Permission::AnalyseExperiment)) {
        return;
    }
    const QwtScaleDiv& y = axisScaleDiv(QwtPlot::yLeft);
    std::map<std::size_t, std::uint64_t> moved;
    for (auto* item : items) {
        const auto found = std::find(m_threshold_items.begin(), m_threshold_items.end(), item);
        if (found == m_threshold_items.end()) {
            continue;
        }
        if (const auto value = LibOrvidQt::thresholdFromPosition((*found)->value(), y.lowerBound(), y.upperBound())) {
            moved[static_cast<std::size_t>(found - m_threshold_items.begin())] = *value;
        }
    }
    const auto chambers = selection();
    const auto channelName = m_data_set->channelName(m_channel);
    for (const auto& [position, value] : moved) {
        if (position >= chambers.size()) {
            continue;
        }
        const auto& chamber = chambers[position];
        const std::wstring entry = (QStringLiteral("Threshold of channel ") + channelName + QStringLiteral(" for chamber #")
                                    + QString::number(chamber.chamberNumber()) + QStringLiteral(" has a new position: ")
                                    + QString::number(value))
                                       .toStdWString();
        const LibOrvidQt::ThresholdChange change(m_channel, chamber, value);
        const auto write = [this, &change] { m_data_set->changeTemporaryThreshold(change); };
        if (!auditedZoningEdit(*m_data_set, entry, this, write)) {
            // The lines go back to the zoning.
            refreshThresholds();
            replot();
            return;
        }
    }
}

} // namespace Vostra::Gui::Visualization::Dotplots
