/*
 * Draws one stage of the menu and keeps its state, its sub-tab labels and the marked sub-tab. The
 * state and the scale decide the bounding rectangle and the outline, which serves for both drawing
 * and hit testing. Painting an expanded stage with several sub-tabs also stores their cells in
 * m_subTabRectangles, and subTabAt later reads these to find the clicked one. Mouse positions come
 * in as scene coordinates and are mapped to the item's own before they are compared.
 */
#include "shell/centraltabwidget/TabItem.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Vostra::Gui::CentralTabWidget {

namespace {

// Also the menu's background colour, so a stage in the Normal state shows as nothing but its
// label.
const QColor kMenuColour(QStringLiteral("#123255"));
const QColor kOpenOutline(100, 100, 100);
const QColor kHoveredFill(225, 225, 225);
const QColor kHoveredOutline(170, 170, 170);
const QColor kCurrentSubTabText(QStringLiteral("#395A83"));
const QColor kHoveredSubTabText(QStringLiteral("#B39864"));

// Below this scale the menu uses its small fonts.
constexpr double kSmallFontScale = 0.8;
// The stage's title starts this far below the item's top; the sub-tab row takes the rest of the
// height down to the outline along the bottom, which holds two lines of the emphasised font.
constexpr double kTitleTop = 3;
constexpr double kRowBottomMargin = 2;

// A hovered stage lies above the open one, and both above the rest, so that the wider outline is
// not covered where neighbours overlap.
qreal zValueOf(int state)
{
    switch (state) {
    case TabItem::Open:
        return 1;
    case TabItem::Hovered:
        return 2;
    default:
        return 0;
    }
}

} // namespace

TabItem::TabItem(const QString& label, QGraphicsItem* parent) : QGraphicsObject(parent), m_label(label)
{
    setObjectName(label);
}

std::size_t TabItem::addSubTab(const QString& label)
{
    m_subTabLabels.append(label);
    // The empty rectangle keeps both lists the same length and contains no point until painting
    // fills it in.
    m_subTabRectangles.append(QRectF());
    return static_cast<std::size_t>(m_subTabLabels.size() - 1);
}

void TabItem::setState(int state)
{
    // boundingRect depends on m_state, so the scene must be told before the state changes or it
    // would keep an outdated area for the item.
    prepareGeometryChange();
    m_state = state;
    setZValue(zValueOf(state));
    if (state == Normal || state == Hovered) {
        m_currentSubTab = -1;
    }
    update();
}

int TabItem::state() const { return m_state; }

// Marking a sub-tab opens the stage too. An index past the end changes nothing, not even the
// state.
void TabItem::setCurrentSubTab(std::size_t index)
{
    if (index >= static_cast<std::size_t>(m_subTabLabels.size())) {
        return;
    }
    if (m_state != Open) {
        prepareGeometryChange();
    }
    m_state = Open;
    setZValue(zValueOf(Open));
    update();
    m_currentSubTab = static_cast<int>(index);
}

int TabItem::currentSubTab() const { return m_currentSubTab; }

void TabItem::setHoverPosition(QPointF scenePosition) { m_hoverPoint = mapFromScene(scenePosition); }

// Also marks the sub-tab it finds. If no cell holds the point, the marked one stays, or 0 is taken
// if there is none; a stage with a single sub-tab has no painted cell and gets its 0 this way.
std::size_t TabItem::subTabAt(QPointF scenePosition)
{
    const QPointF position = mapFromScene(scenePosition);
    for (int i = 0; i < m_subTabRectangles.size(); ++i) {
        if (m_subTabRectangles.at(i).contains(position)) {
            m_currentSubTab = i;
            break;
        }
    }
    if (m_currentSubTab < 0) {
        m_currentSubTab = 0;
    }
    return static_cast<std::size_t>(m_currentSubTab);
}

void TabItem::setMenuScale(double scale)
{
    if (scale != m_scale) {
        prepareGeometryChange();
        m_scale = scale;
    }
}

double TabItem::menuScale() const { return m_scale; }
std::size_t TabItem::tabId() const { return m_tabId; }
void TabItem::setTabId(std::size_t tabId) { m_tabId = tabId; }
QString TabItem::label() const { return m_label; }
QStringList TabItem::subTabLabels() const { return m_subTabLabels; }
QList<QRectF> TabItem::subTabRectangles() const { return m_subTabRectangles; }

bool TabItem::expanded() const { return m_state == Open || m_state == Hovered; }
bool TabItem::smallFonts() const { return m_scale < kSmallFontScale; }

QFont TabItem::labelFont() const
{
    QFont font(QStringLiteral("Familiar Pro"));
    font.setWeight(QFont::Bold);
    font.setPointSize(smallFonts() ? 8 : 10);
    return font;
}

QFont TabItem::titleFont() const
{
    QFont font(QStringLiteral("Familiar Pro"));
    font.setWeight(QFont::Normal);
    font.setPointSize(smallFonts() ? 7 : 8);
    return font;
}

QFont TabItem::subTabFont(bool emphasised) const
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(smallFonts() ? 7 : 9);
    font.setWeight(emphasised ? QFont::Bold : QFont::Normal);
    return font;
}

// Only widths follow the scale; the heights are fixed to fit the 55 pixels of the view. At scale
// 0.75 a Normal stage is ceil(142.5) = 143 wide and an expanded one 195.
QRectF TabItem::boundingRect() const
{
    if (expanded()) {
        return QRectF(0, 0, std::ceil(260 * m_scale), 55);
    }
    return QRectF(0, 10, std::ceil(190 * m_scale), 45);
}

QPainterPath TabItem::shape() const
{
    const double s = m_scale;
    QPainterPath path;
    path.moveTo(0, 55);
    if (expanded()) {
        path.quadTo(5 * s, 0, 40 * s, 0);
        path.lineTo(220 * s, 0);
        path.quadTo(255 * s, 0, 260 * s, 55);
    } else {
        path.lineTo(5, 16);
        path.quadTo(10 * s, 10, 20 * s, 10);
        path.lineTo(170 * s, 10);
        path.quadTo(180 * s, 10, 185 * s, 16);
        path.lineTo(190 * s, 55);
    }
    // Leaving the path open keeps the pen from drawing the bottom edge, while the brush still
    // fills the whole outline.
    path.moveTo(0, 55);
    return path;
}

void TabItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* /*option*/, QWidget* /*widget*/)
{
    switch (m_state) {
    case Normal:
        painter->setBrush(kMenuColour);
        painter->setPen(kMenuColour);
        painter->drawPath(shape());
        painter->setPen(Qt::white);
        painter->setFont(labelFont());
        painter->drawText(boundingRect(), Qt::AlignCenter, m_label);
        return;
    case Open:
        painter->setBrush(Qt::white);
        painter->setPen(kOpenOutline);
        painter->drawPath(shape());
        break;
    default:
        painter->setPen(kHoveredOutline);
        painter->setBrush(kHoveredFill);
        painter->drawPath(shape());
        painter->setPen(kOpenOutline);
        break;
    }
    // With a single sub-tab there is nothing to choose, so the label alone fills the stage, in the
    // pen set above.
    if (m_subTabLabels.size() > 1) {
        painter->setFont(titleFont());
        painter->setPen(kOpenOutline);
        painter->drawText(titleBand(), Qt::AlignCenter, m_label);
        paintSubTabRow(painter);
    } else {
        painter->setFont(labelFont());
        painter->drawText(boundingRect(), Qt::AlignCenter, m_label);
    }
}

QRectF TabItem::titleBand() const
{
    const QRectF bounds = boundingRect();
    return QRectF(bounds.left(), kTitleTop, bounds.width(), std::ceil(QFontMetricsF(titleFont()).height()));
}

// Splits the space under the title into equal cells. At full size with three sub-tabs a cell is
// ceil(260 / 3) = 87 wide, and the cells start at 0, 87 and 174.
void TabItem::paintSubTabRow(QPainter* painter)
{
    const QRectF bounds = boundingRect();
    const double top = titleBand().bottom();
    const QRectF row(bounds.left(), top, bounds.width(), bounds.bottom() - kRowBottomMargin - top);
    const double cellWidth = std::ceil(row.width() / m_subTabLabels.size());
    for (int i = 0; i < m_subTabLabels.size(); ++i) {
        const QRectF cell(row.left() + i * cellWidth, row.top(), cellWidth, row.height());
        m_subTabRectangles[i] = cell;
        // The marked sub-tab is tested first, so hovering over it does not change its colour.
        if (i == m_currentSubTab) {
            painter->setFont(subTabFont(true));
            painter->setPen(kCurrentSubTabText);
        } else if (cell.contains(m_hoverPoint)) {
            painter->setFont(subTabFont(true));
            painter->setPen(kHoveredSubTabText);
        } else {
            painter->setFont(subTabFont(false));
            painter->setPen(Qt::black);
        }
        painter->drawText(cell, Qt::AlignCenter, m_subTabLabels.at(i));
    }
}

} // namespace Vostra::Gui::CentralTabWidget
