/*
 * Shows one chamber's picture in the current channel, with droplet marks and exclusion polygons
 * above it. A selection change only stores a request; showRequestedChamber carries it out under
 * the data set's read lock, at once or at a later redraw, and rebuildAnnotations then renews the
 * marks and keeps or reloads the polygons. Polygons edited in the view stay pending until
 * writeExclusions hands them to the data set. The lock is tried, not waited for, so a busy data
 * set makes an update end early.
 */
#include "visualization/chamberviews/AbstractChamberVisualizationWidgetWithPixmap.h"

#include "visualization/DataSetReadLock.h"
#include "visualization/dotplots/GuardedWork.h"

#include "gui/pickmodes/ActionStateHoverlayFilter.h"
#include "gui/pickmodes/ActionStateManager.h"
#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidgui/popup/Messages.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <gsl/narrow>

#include <algorithm>
#include <exception>
#include <map>

namespace Vostra::Gui::Visualization::ChamberWidgets {

namespace {

constexpr int morvanthDropletSize = 7;
constexpr int otherChipDropletSize = 4;

void logError(const QObject* object, const QString& text)
{
    LibUtils::log((QString::fromLatin1(object->metaObject()->className()) + QStringLiteral(": ") + text).toStdWString(),
                  LibUtils::Error);
}

using Dotplots::guarded;

// While it lives, the view collects no repaint region item by item (thousands of marks or
// polygons would make that region the main cost); at its end the whole viewport is repainted.
class FrozenViewport {
public:
    // The mode found is the one restored, so these objects can nest: an inner one puts back
    // NoViewportUpdate, the outermost the view's own mode.
    explicit FrozenViewport(QGraphicsView* view) : m_view(view), m_mode(view->viewportUpdateMode())
    {
        m_view->setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
    }
    FrozenViewport(const FrozenViewport&) = delete;
    FrozenViewport& operator=(const FrozenViewport&) = delete;
    ~FrozenViewport()
    {
        m_view->setViewportUpdateMode(m_mode);
        m_view->viewport()->update();
    }

private:
    QGraphicsView* m_view;
    QGraphicsView::ViewportUpdateMode m_mode;
};

// The order counts: the same polygons listed differently compare as different. Passing both ends
// lets std::equal handle lists of unequal length.
bool haveSameVertices(const LibUtils::PolygonContainer_t& a, const LibUtils::PolygonContainer_t& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const LibUtils::Polygon& p, const LibUtils::Polygon& q) { return p.vertices() == q.vertices(); });
}

} // namespace

AbstractChamberVisualizationWidgetWithPixmap::AbstractChamberVisualizationWidgetWithPixmap(
    LibOrvidQt::Data::ExperimentDataSet* dataSet, bool readOnly, QWidget* parent)
    : LibOrvidGui::ImageLabel(parent),
      SavableAsImage<AbstractChamberVisualizationWidgetWithPixmap>(dataSet, this),
      m_data_set(dataSet),
      m_read_only(readOnly),
      m_overlay(new DrawableGraphicsItem())
{
    VEXOR_EXPECTS(dataSet != nullptr);
    // Without an index the scene has no search structure to maintain while items are added and
    // removed in large numbers.
    scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    // A graphics view gets its mouse events through the viewport, so tracking is needed there too.
    // Without it, moves with no button held would not arrive and the polygon's last vertex would
    // not follow the mouse.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    auto* filter = new ActionState::ActionStateHoverlayFilter(this);
    installEventFilter(filter);
    scene()->installEventFilter(filter);
    // After the image item: the marks paint above the picture, polygons above both.
    scene()->addItem(m_overlay);
    // Pending polygons belong to the experiment they were drawn on.
    connect(dataSet, &LibOrvidQt::Data::ExperimentDataSet::experimentLoadedOrAdded, this,
            [this] { m_loaded_exclusions = boost::none; });
}

AbstractChamberVisualizationWidgetWithPixmap::~AbstractChamberVisualizationWidgetWithPixmap()
{
    // finishPolygon() requires a polygon in progress, hence the test. The polygons are removed
    // here, while the scene and this class's part of the object still exist.
    if (isCreatingPolygon()) {
        finishPolygon();
    }
    removeAllPolygons();
}

int AbstractChamberVisualizationWidgetWithPixmap::currentChannelIndex() const
{
    return gsl::narrow<int>(m_channel);
}

std::vector<LibOrvid::Index> AbstractChamberVisualizationWidgetWithPixmap::selection() const
{
    return m_shown ? std::vector<LibOrvid::Index>{*m_shown} : std::vector<LibOrvid::Index>{};
}

QString AbstractChamberVisualizationWidgetWithPixmap::plotKind() const
{
    return QStringLiteral("Chamber_image_") + m_data_set->channelName(m_channel);
}

void AbstractChamberVisualizationWidgetWithPixmap::cancelExclusionPolygon()
{
    if (isCreatingPolygon()) {
        finishPolygon();
        viewport()->update();
    }
}

// A hidden view only notes the chamber: decoding its images waits for the next show. An empty
// selection is cheap and lets go of the images at once.
void AbstractChamberVisualizationWidgetWithPixmap::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    guarded(this, [&] {
        // Only the first index counts: a selection of 3 and 5 requests 3. An empty selection is
        // stored as a request for no chamber, which differs from having no request at all.
        m_requested = indexes.isEmpty() ? boost::optional<LibOrvid::Index>() : indexes.front();
        if (!isVisible() && !indexes.isEmpty()) {
            return;
        }
        // If the data set is busy the request stays stored, and the next redrawAnnotations() of
        // the visible view takes it up.
        const DataSetReadLock lock(m_data_set);
        if (!lock) {
            return;
        }
        showRequestedChamber();
        // A hidden view gets this far only with an empty selection; its marks and polygons are
        // then renewed at the next show.
        if (isVisible()) {
            rebuildAnnotations();
        }
    });
}

void AbstractChamberVisualizationWidgetWithPixmap::onChannelChanged(int channel_index)
{
    // Converted to std::size_t, a negative index would become a huge channel number.
    if (channel_index < 0) {
        logError(this, QStringLiteral("channel index %1 ignored").arg(channel_index));
        return;
    }
    m_channel = static_cast<std::size_t>(channel_index);
    displayChannelPixmap(m_channel);
}

// Empties the view only. The data set keeps its exclusions, and the next rebuild loads them again.
void AbstractChamberVisualizationWidgetWithPixmap::clear()
{
    removeMarksAndPolygons();
}

void AbstractChamberVisualizationWidgetWithPixmap::onApplyExclusions()
{
    guarded(this, [&] {
        if (m_shown && !m_read_only) {
            writeExclusions(polygons());
        }
    });
}

// Discards the pending edits by loading the stored polygons again.
void AbstractChamberVisualizationWidgetWithPixmap::onResetExclusions()
{
    guarded(this, [&] {
        if (!m_shown) {
            return;
        }
        if (!m_read_only) {
            const DataSetReadLock lock(m_data_set);
            const auto position = lock ? shownPipelinePosition() : boost::none;
            if (position) {
                const FrozenViewport frozen(this);
                loadExclusionPolygons(*position);
            }
        }
        // Sent even when the view is read-only or the data set busy, though the polygons then stay
        // as they were. The read lock has been released by now, so connected slots can take the
        // lock themselves.
        emit exclusionChanged();
    });
}

// Unlike clear(), this writes an empty list to the data set at once.
void AbstractChamberVisualizationWidgetWithPixmap::onClearExclusions()
{
    guarded(this, [&] {
        if (m_shown && !m_read_only) {
            writeExclusions({});
        }
    });
}

// Pending polygons survive this redraw unless the stored list itself has changed.
void AbstractChamberVisualizationWidgetWithPixmap::onExclusionChanged()
{
    redrawAnnotations();
}

void AbstractChamberVisualizationWidgetWithPixmap::copyToClipboard()
{
    guarded(this, [&] { QApplication::clipboard()->setImage(renderAsImage(), QClipboard::Clipboard); });
}

void AbstractChamberVisualizationWidgetWithPixmap::saveAsImage()
{
    guarded(this, [&] { save(QString()); });
}

int AbstractChamberVisualizationWidgetWithPixmap::numberOfAnnotations()
{
    return gsl::narrow<int>(m_overlay->shapeCount());
}

void AbstractChamberVisualizationWidgetWithPixmap::mousePressEvent(QMouseEvent* event)
{
    emit clicked();
    LibOrvidGui::ImageLabel::mousePressEvent(event);
}

void AbstractChamberVisualizationWidgetWithPixmap::mouseReleaseEvent(QMouseEvent* event)
{
    // While a pick mode is armed a click picks the view (through the scene's filter), with
    // either button, and draws nothing.
    const bool picking = ActionState::ActionStateManager::instance().currentState().has_value();
    if (event->button() != Qt::RightButton || picking) {
        LibOrvidGui::ImageLabel::mouseReleaseEvent(event);
        return;
    }
    // Never passed on: the view has no use for it, and the scene would see a stray release.
    event->accept();
    if (!m_shown || m_read_only) {
        return;
    }
    guarded(this, [&] {
        // Control starts a polygon or adds a vertex; a plain right click ends the one in progress
        // or, without one, goes to onSimpleClick(). The alternate flag is fixed to false, so
        // onAlternateClick() is not reached from here.
        mousePressed(scenePosition(event), event->modifiers().testFlag(Qt::ControlModifier), false);
        viewport()->update();
    });
}

void AbstractChamberVisualizationWidgetWithPixmap::mouseMoveEvent(QMouseEvent* event)
{
    if (isCreatingPolygon()) {
        mouseMoved(scenePosition(event));
    }
    LibOrvidGui::ImageLabel::mouseMoveEvent(event);
}

void AbstractChamberVisualizationWidgetWithPixmap::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancelExclusionPolygon();
    }
    LibOrvidGui::ImageLabel::keyPressEvent(event);
}

void AbstractChamberVisualizationWidgetWithPixmap::showEvent(QShowEvent* event)
{
    LibOrvidGui::ImageLabel::showEvent(event);
    redrawAnnotations();
}

void AbstractChamberVisualizationWidgetWithPixmap::redrawAnnotations()
{
    if (!isVisible()) {
        return;
    }
    guarded(this, [&] {
        const DataSetReadLock lock(m_data_set);
        if (!lock) {
            return;
        }
        // The request comes first, because the marks and polygons are built for m_shown, which it
        // may change.
        if (m_requested) {
            showRequestedChamber();
        }
        rebuildAnnotations();
    });
}

void AbstractChamberVisualizationWidgetWithPixmap::drawCircle(QPointF centre, int radius, const QPen& pen,
                                                              const QBrush& brush)
{
    m_overlay->addCircle(centre, radius, pen, brush);
}

void AbstractChamberVisualizationWidgetWithPixmap::drawCross(QPointF centre, int halfWidth, const QPen& pen)
{
    m_overlay->addCross(centre, halfWidth, pen);
}

int AbstractChamberVisualizationWidgetWithPixmap::dropletSize() const
{
    return m_data_set->config().m_chip_type == LibOrvid::Analysis::ChipType::Morvanth ? morvanthDropletSize
                                                                                     : otherChipDropletSize;
}

void AbstractChamberVisualizationWidgetWithPixmap::excludeDropletsAround(const std::vector<QPointF>& centres)
{
    const FrozenViewport frozen(this);
    addDropletPolygonsOutsidePolygons(centres);
}

boost::optional<QPointF> AbstractChamberVisualizationWidgetWithPixmap::dropletAt(QPointF point) const
{
    return m_overlay->shapeAt(point);
}

void AbstractChamberVisualizationWidgetWithPixmap::addItemToScene(QGraphicsItem* item)
{
    scene()->addItem(item);
}

// QGraphicsScene::removeItem() gives ownership back without deleting, so the caller becomes
// responsible for the item.
void AbstractChamberVisualizationWidgetWithPixmap::removeItemFromScene(QGraphicsItem* item)
{
    scene()->removeItem(item);
}

// Needs a stored request, and the caller must hold the read lock, since the experiment's images
// are read here.
void AbstractChamberVisualizationWidgetWithPixmap::showRequestedChamber()
{
    VEXOR_EXPECTS(m_requested.has_value());
    boost::optional<LibOrvid::Index> chamber = *m_requested;
    // Taken off before any image is read, so a request that fails is not repeated at every redraw.
    m_requested = boost::none;
    // Chamber numbers start at 0: with 4 chambers, 3 is the last valid one and 4 empties the view.
    if (chamber && chamber->chamberNumber() >= m_data_set->chamberCount()) {
        logError(this, QStringLiteral("chamber %1 is not in the experiment").arg(chamber->chamberNumber()));
        chamber = boost::none;
    }
    // Another chamber drops the polygon being drawn and the pending edits. Selecting the same
    // chamber again reads its images anew but leaves both alone.
    if (chamber != m_shown) {
        if (isCreatingPolygon()) {
            finishPolygon();
        }
        m_loaded_exclusions = boost::none;
    }
    m_shown = chamber;
    // Images rather than pixmaps: the image view keeps grey pictures as they are, and only the
    // channel shown becomes a pixmap.
    std::map<std::size_t, QImage> images;
    if (chamber) {
        const auto& shown = m_data_set->experiment().chamber(*chamber);
        for (const std::size_t channel : m_data_set->channelIds()) {
            if (shown.hasImage(channel)) {
                images.emplace(channel, shown.image(channel));
            }
        }
    }
    setChannelImages(images);
    // The map is ordered by channel, so the lowest channel with an image gives the overlay its
    // size.
    m_overlay->setImageSize(images.empty() ? QSize() : images.begin()->second.size());
    if (images.empty()) {
        setPixmap(QPixmap());
    } else {
        // The image view shows its lowest channel when the current one is missing.
        m_channel = currentChannel();
    }
}

// The marks are drawn afresh each time, while the polygons may hold unsaved edits and are replaced
// only when needed. The caller holds the read lock.
void AbstractChamberVisualizationWidgetWithPixmap::rebuildAnnotations()
{
    const FrozenViewport frozen(this);
    m_overlay->clearShapes();
    const auto position = shownPipelinePosition();
    if (position) {
        drawDroplets();
    }
    // A read-only view shows the marks without polygons. Forgetting the loaded list makes a later
    // rebuild start from the stored one.
    if (position && !m_read_only) {
        keepOrLoadExclusionPolygons(*position);
    } else {
        removeAllPolygons();
        m_loaded_exclusions = boost::none;
    }
    m_overlay->update();
}

// A chamber can have a picture without having droplets: with 8 chambers of which 5 are in the
// pipeline, position 6 gives none, so its picture appears without marks or polygons.
boost::optional<std::size_t> AbstractChamberVisualizationWidgetWithPixmap::shownPipelinePosition() const
{
    if (!m_shown) {
        return boost::none;
    }
    const std::size_t position = m_shown->chamberNumber();
    if (position >= m_data_set->chamberCount() || position >= LibOrvidQt::Data::pipelineChamberCount(m_data_set)) {
        return boost::none;
    }
    return position;
}

void AbstractChamberVisualizationWidgetWithPixmap::loadExclusionPolygons(std::size_t position)
{
    // This copy is kept unedited beside the polygons in the view, as the state later redraws
    // compare the data set with.
    LibUtils::PolygonContainer_t stored = m_data_set->exclusionPolygons(position);
    removeAllPolygons();
    for (const auto& polygon : stored) {
        addPolygon(polygon);
    }
    m_loaded_exclusions = LoadedExclusions{position, std::move(stored)};
}

void AbstractChamberVisualizationWidgetWithPixmap::keepOrLoadExclusionPolygons(std::size_t position)
{
    // The comparison is with the list as loaded, not with the polygons in the view. If the stored
    // list was empty and the user has drawn one polygon, the next redraw still finds it empty and
    // keeps the drawing. Once the stored list changes, it replaces whatever was pending.
    if (m_loaded_exclusions && m_loaded_exclusions->position == position
        && haveSameVertices(m_loaded_exclusions->stored, m_data_set->exclusionPolygons(position))) {
        return;
    }
    loadExclusionPolygons(position);
}

void AbstractChamberVisualizationWidgetWithPixmap::writeExclusions(const LibUtils::PolygonContainer_t& polygons)
{
    {
        // The inner scope ends the read lock before the data set is changed; a setter waiting for
        // the write lock could not proceed while this thread still held it for reading.
        const DataSetReadLock lock(m_data_set);
        if (!lock) {
            logError(this, QStringLiteral("the experiment is being changed; the exclusions were not written"));
            return;
        }
        // Also guarantees that m_shown is set when it is dereferenced below.
        if (!shownPipelinePosition()) {
            return;
        }
    }
    // Caught here so that the user sees the error. The polygons stay in the view as pending edits,
    // ready for another try, and no change is signalled.
    try {
        m_data_set->setExlusionPolygons(*m_shown, polygons);
    } catch (const std::exception& error) {
        const QString message = tr("Unable to apply the droplet exclusions: %1").arg(QString::fromUtf8(error.what()));
        logError(this, message);
        LibOrvidGui::showErrorMessage(this, message, StyleSheetRegistry::instance().highResolutionStyleSheet());
        return;
    }
    // The written list is now the stored one, shown as it is: nothing is pending.
    m_loaded_exclusions = boost::none;
    // Redrawing comes before the signal, so that a visible view has had its chance to show the
    // stored list when listeners react. A hidden view reloads at its next show.
    redrawAnnotations();
    emit exclusionChanged();
}

void AbstractChamberVisualizationWidgetWithPixmap::removeMarksAndPolygons()
{
    const FrozenViewport frozen(this);
    m_overlay->clearShapes();
    removeAllPolygons();
    m_loaded_exclusions = boost::none;
}

QPointF AbstractChamberVisualizationWidgetWithPixmap::scenePosition(const QMouseEvent* event) const
{
    // The event position may hold fractions of a pixel, which mapping through the inverted
    // transform keeps. At a zoom of 4 without offset, viewport x = 10 becomes scene x = 2.5.
    return viewportTransform().inverted().map(event->localPos());
}

} // namespace Vostra::Gui::Visualization::ChamberWidgets
