/*
 * Draws the fluorescence zones of a 2D dot plot as selectable outlines for one pair of channels. A
 * zoning change, cleared curves or newly extracted data leads to updateZones(), which drops the
 * items and builds new ones from the zoning of the experiment. The items themselves hold the
 * selected state, so the selection is read from them before they are dropped and put back
 * afterwards. A change of an item's state sends the whole selection out through zoneChanged, and
 * display() brings a selection in from outside.
 */
#include "visualization/dotplots/Dotplot2dWithZones.h"

#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidqt/zoning/ZoneShapeProjections.h"
#include "liborvidqt/zoning/Zoning.h"
#include "libutils/Contract.h"
#include "zoningeditor/PlotItemZone.h"

#include <QMessageBox>
#include <QReadWriteLock>

#include <algorithm>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

const QColor zoneColour(QStringLiteral("#90b4cb"));

} // namespace

Dotplot2dWithZones::Dotplot2dWithZones(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t xChannel,
                                       std::size_t yChannel, QWidget* parent)
    : Dotplot2d(dataSet, xChannel, yChannel, parent, false, true)
{
    VEXOR_EXPECTS(editor() != nullptr);
    // Qt can carry these types as arguments over queued connections only once they are registered
    // by name.
    qRegisterMetaType<LibOrvid::ZoneContainer_t>("LibOrvid::ZoneContainer_t");
    qRegisterMetaType<std::size_t>("std::size_t");
    // Queued, so the rebuild runs from the event loop and not inside the code that emits the
    // signal. An emitter that still holds the data set's lock can release it before updateZones()
    // tries to take it.
    connect(m_data_set, &LibOrvidQt::Data::ExperimentDataSet::zoningModified, this, &Dotplot2dWithZones::updateZones,
            Qt::QueuedConnection);
}

Dotplot2dWithZones::~Dotplot2dWithZones() = default;

void Dotplot2dWithZones::clearCurvesData()
{
    Dotplot2d::clearCurvesData();
    updateZones();
}

void Dotplot2dWithZones::extractDataForCurves(const std::vector<LibOrvid::Index>& chambers)
{
    Dotplot2d::extractDataForCurves(chambers);
    updateZones();
}

// Picks the chamber whose zone shapes are drawn: the first selected one if the data set has it,
// otherwise 0. With 4 chambers and a first selection of 5, the result is 0. For an empty data set
// 0 names no chamber, so updateZones() leaves before it gets here.
std::size_t Dotplot2dWithZones::zoneChamber() const
{
    const auto chambers = selection();
    if (!chambers.empty() && chambers.front().chamberNumber() < m_data_set->chamberCount()) {
        return static_cast<std::size_t>(chambers.front().chamberNumber());
    }
    return 0;
}

LibOrvid::ZoneContainer_t Dotplot2dWithZones::selectedZones() const
{
    LibOrvid::ZoneContainer_t selected;
    for (const auto& [zone, item] : m_zone_items) {
        if (item->state() == ZoningEditor::StateMachine::Selected) {
            selected.push_back(zone);
        }
    }
    return selected;
}

// The map is emptied together with the plot, so that no pointer to a removed item is left for
// selectedZones() or selectSilently().
void Dotplot2dWithZones::clearZoneItems()
{
    for (const auto& [zone, item] : m_zone_items) {
        removeItem(item);
    }
    m_zone_items.clear();
}

void Dotplot2dWithZones::updateZones()
{
    const auto channels = m_data_set->channelIds();
    const auto known = [&channels](std::size_t channel) {
        return std::find(channels.begin(), channels.end(), channel) != channels.end();
    };
    // When either axis channel is missing from the data set, the existing items stay as they are.
    if (!known(m_x_channel) || !known(m_y_channel)) {
        return;
    }
    // Must come before clearZoneItems(), since the selected state lives in the items.
    const auto remembered = selectedZones();
    const std::size_t rememberedCount = m_zone_items.size();
    clearZoneItems();
    const auto& zoning = m_data_set->experiment().zoning();
    // With several chambers selected, one outline can stand for all of them only if their values
    // are locked together; otherwise no zones are drawn.
    if (m_data_set->chamberCount() == 0
        || (selection().size() >= 2 && !LibOrvidQt::Zoning::areValuesLockedTogether(zoning))) {
        return;
    }
    QReadWriteLock* lock = LibOrvidQt::Data::dataSetLock(m_data_set);
    // Does not wait, so a running writer cannot block the plot. The old items are already gone, so
    // the plot shows no zones until a later update gets the lock.
    if (!lock->tryLockForRead()) {
        return;
    }
    const std::size_t chamber = zoneChamber();
    for (const std::size_t zone : LibOrvidQt::Zoning::zoneIds(zoning)) {
        const auto shape = LibOrvidQt::Zoning::zoneShape(zoning, zone, chamber);
        const QPolygonF outline = LibOrvidQt::Zoning::zonePolygon(*shape, m_x_channel, m_y_channel);
        if (outline.isEmpty()) {
            continue;
        }
        auto* item = new ZoningEditor::PlotItemZone(this, QList<QPointF>(outline.begin(), outline.end()), zoneColour);
        connect(item, &ZoningEditor::PlotItemZone::checkStateModified, this,
                [this] { emit zoneChanged(selectedZones(), m_x_channel, m_y_channel); });
        m_zone_items[zone] = item;
    }
    // The selection returns only if the number of zones is unchanged. With 3 zones before and
    // after, a selected zone 2 is selected again; with 4 after, the selection is dropped, as the
    // ids may now mean other zones.
    if (m_zone_items.size() == rememberedCount && remembered != selectedZones()) {
        unselectZones();
        selectSilently(remembered);
        replot();
    }
    lock->unlock();
}

// Ids without an item on the plot are skipped, and items already selected are not selected a
// second time.
void Dotplot2dWithZones::selectSilently(const LibOrvid::ZoneContainer_t& zones)
{
    for (const std::size_t zone : zones) {
        const auto item = m_zone_items.find(zone);
        if (item != m_zone_items.end() && item->second->state() != ZoningEditor::StateMachine::Selected) {
            item->second->select();
        }
    }
}

void Dotplot2dWithZones::display(LibOrvid::ZoneContainer_t zones)
{
    // Stops here when the selection is already shown, so a receiver of zoneChanged that hands the
    // same zones back causes no further round.
    if (zones == selectedZones()) {
        return;
    }
    unselectZones();
    selectSilently(zones);
    replot();
}

void Dotplot2dWithZones::unselectZones()
{
    for (const auto& [zone, item] : m_zone_items) {
        if (item->state() == ZoningEditor::StateMachine::Selected) {
            item->unselect();
        }
    }
    replot();
}

void Dotplot2dWithZones::displayHelpPopup()
{
    QMessageBox::information(this, QStringLiteral("Help for Dotplot2dWithZones"),
                             tr("Left-click on one or multiple 2D Fluorescence Zone(s) to define or modify a population.\n"),
                             QMessageBox::Ok);
}

} // namespace Vostra::Gui::Visualization::Dotplots
