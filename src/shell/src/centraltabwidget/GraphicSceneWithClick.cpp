/*
 * Holds the menu's stages in a row, places and scales them to the view's width, and turns mouse
 * events into open and hover states. m_open and m_hovered point into m_stages and are kept apart,
 * so the open stage does not count as hovered. A change of state is followed by updateLayout,
 * because an expanded stage pushes the ones after it to the right. A left click on a stage ends in
 * itemOpened, whereas select changes the same state without a signal.
 */
#include "shell/centraltabwidget/GraphicSceneWithClick.h"

#include "shell/centraltabwidget/TabItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>

#include <gsl/assert>
#include <gsl/narrow>

#include <algorithm>

namespace Vostra::Gui::CentralTabWidget {

namespace {

// The menu is drawn at full size from this view width on.
constexpr double kFullWidth = 950.0;
// A stage's width and its overlap with the next one, at full size.
constexpr double kStageStep = 190.0 - 20.0;
// How much wider an open or hovered stage is.
constexpr double kExpansion = 260.0 - 190.0;

} // namespace

GraphicSceneWithClick::GraphicSceneWithClick() { installEventFilter(this); }

// The id is the stage's position in m_stages, and the scene owns the item once addItem has run.
// Only the first stage opens by itself; later ones get their place at the next updateLayout.
std::size_t GraphicSceneWithClick::addTab(const QString& label)
{
    auto* item = new TabItem(label);
    const auto tabId = static_cast<std::size_t>(m_stages.size());
    item->setTabId(tabId);
    m_stages.append(item);
    addItem(item);
    if (tabId == 0) {
        item->setState(TabItem::Open);
        m_open = item;
        updateLayout();
    }
    return tabId;
}

std::size_t GraphicSceneWithClick::addSubTab(std::size_t tabId, const QString& label)
{
    const int index = gsl::narrow<int>(tabId);
    Expects(index < m_stages.size());
    return m_stages.at(index)->addSubTab(label);
}

void GraphicSceneWithClick::select(std::size_t tabId, std::size_t subTabId)
{
    const int index = gsl::narrow<int>(tabId);
    if (index >= m_stages.size()) {
        return;
    }
    if (m_open != nullptr) {
        // Normal clears the old stage's marked sub-tab; this runs before the new one is opened
        // because both can be the same stage.
        m_open->setState(TabItem::Normal);
    }
    m_open = m_stages.at(index);
    m_open->setState(TabItem::Open);
    m_open->setCurrentSubTab(subTabId);
    if (m_hovered == m_open) {
        m_hovered = nullptr;
    }
    updateLayout();
}

QVector<TabItem*> GraphicSceneWithClick::stages() const { return m_stages; }
TabItem* GraphicSceneWithClick::openStage() const { return m_open; }
TabItem* GraphicSceneWithClick::hoveredStage() const { return m_hovered; }

void GraphicSceneWithClick::updateLayout()
{
    const QList<QGraphicsView*> sceneViews = views();
    const double scale = sceneViews.isEmpty() ? 1.0 : std::min(1.0, sceneViews.first()->width() / kFullWidth);
    double shift = 0;
    for (int i = 0; i < m_stages.size(); ++i) {
        TabItem* stage = m_stages.at(i);
        stage->setMenuScale(scale);
        stage->setPos((i * kStageStep + shift) * scale, 0);
        if (stage->state() != TabItem::Normal) {
            shift += kExpansion;
        }
    }
    update();
}

bool GraphicSceneWithClick::eventFilter(QObject* watched, QEvent* event)
{
    // The view hands the leave of its viewport on to the scene.
    if (watched == this && event->type() == QEvent::Leave) {
        if (m_hovered != nullptr) {
            m_hovered->setState(TabItem::Normal);
            m_hovered = nullptr;
        }
        update();
        updateLayout();
    }
    return QGraphicsScene::eventFilter(watched, event);
}

void GraphicSceneWithClick::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    auto* item = dynamic_cast<TabItem*>(itemAt(event->scenePos(), QTransform()));
    if (item != nullptr) {
        if (item != m_open && m_open != nullptr) {
            // Stages stand at y 0 and their sub-tab cells start lower, so this point lies in no
            // cell and the hover highlight goes out.
            m_open->setHoverPosition(QPointF(-1, -1));
        }
        if (m_hovered != nullptr && m_hovered != item) {
            m_hovered->setState(TabItem::Normal);
            m_hovered = nullptr;
        }
        if (item != m_open) {
            if (item->state() != TabItem::Hovered) {
                item->setState(TabItem::Hovered);
            }
            m_hovered = item;
        }
        item->setHoverPosition(event->scenePos());
    } else if (m_hovered != nullptr) {
        m_hovered->setState(TabItem::Normal);
        m_hovered = nullptr;
    }
    updateLayout();
}

void GraphicSceneWithClick::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    auto* clicked = dynamic_cast<TabItem*>(itemAt(event->scenePos(), QTransform()));
    if (clicked == nullptr) {
        return;
    }
    for (QGraphicsItem* graphicsItem : items(Qt::DescendingOrder)) {
        auto* stage = dynamic_cast<TabItem*>(graphicsItem);
        if (stage == nullptr) {
            continue;
        }
        if (stage == clicked) {
            stage->setState(TabItem::Open);
            m_open = stage;
            // Setting Open above keeps the marked sub-tab, so a click beside the cells reports
            // that one again, or 0 if none is marked.
            const std::size_t subTab = stage->subTabAt(event->scenePos());
            m_hovered = nullptr;
            emit itemOpened(stage->tabId(), subTab);
        } else {
            stage->setState(TabItem::Normal);
        }
    }
    updateLayout();
}

} // namespace Vostra::Gui::CentralTabWidget
