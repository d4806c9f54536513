/*
 * Shows three overlapping circles whose eight zones can be switched on and off with the mouse. A
 * zone is known by a code in which bit i means "inside circle i", and that code indexes the
 * selection, the colours and the hover state alike. Painting and hit testing each build a
 * RosaceGeometry from the current widget size, so they agree after a resize. Of the ways to change
 * the selection, just the mouse release emits classesChanged.
 */
#include "visualization/rosace/Rosace.h"

#include "gui/pickmodes/ActionStateHoverlayFilter.h"
#include "liborvidgui/style/Palette.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace Vostra::Gui::Visualization {
namespace {

// Indexed by zone code: bit 0 is blue, bit 1 green and bit 2 red, so entry 5 is blue with red.
const std::array<QColor, Rosace::zoneCount> zoneColors{
    QColor(LibOrvidGui::negativeDotColor),      QColor(LibOrvidGui::bluePositiveDotColor),
    QColor(LibOrvidGui::greenPositiveDotColor), QColor(LibOrvidGui::blueGreenPositiveDotColor),
    QColor(LibOrvidGui::redPositiveDotColor),   QColor(LibOrvidGui::blueRedPositiveDotColor),
    QColor(LibOrvidGui::greenRedPositiveDotColor), QColor(LibOrvidGui::allPositiveDotColor)};

int darkened(int component)
{
    return std::max(0, static_cast<int>(std::lround(component * 0.9)));
}

} // namespace

// Centres the figure along the longer side of the widget. radius and offset are computed from
// side, so side must be declared before them. At 500 x 500 the radius is 155, g is 94 and f is
// 163: the circles' centres lie about 188 apart in a triangle, and the circles cover 498 x 473.
RosaceGeometry::RosaceGeometry(const QSize& widgetSize)
    : side(std::min(widgetSize.width(), widgetSize.height())),
      radius(static_cast<int>(std::floor(side / 3.211))),
      offset(widgetSize.width() > side ? QPoint((widgetSize.width() - side) / 2, 0)
                                       : QPoint(0, (widgetSize.height() - side) / 2))
{
    const double d = 0.7 * radius;
    const int g = static_cast<int>(std::ceil(d * std::sqrt(3.0) / 2.0));
    const int f = static_cast<int>(std::ceil(1.5 * d));
    const QSize square = QSize(radius, radius) * 2;
    circleBounds = {QRect(QPoint(g, 0), square), QRect(QPoint(0, f), square), QRect(QPoint(2 * g, f), square)};
}

QPainterPath RosaceGeometry::circle(std::size_t i) const
{
    QPainterPath path;
    path.addEllipse(circleBounds.at(i));
    return path;
}

// The offset is taken off because paintEvent shifts the figure by it. A point in circles 0 and 2
// gives 1 + 4 = 5; one outside the circles gives 0, so the result always stays below 8.
std::size_t RosaceGeometry::codeAt(const QPoint& widgetPosition) const
{
    const QPointF inFigure = widgetPosition - offset;
    std::size_t code = 0;
    for (std::size_t i = 0; i < circleBounds.size(); ++i) {
        if (circle(i).contains(inFigure)) {
            code += std::size_t{1} << i;
        }
    }
    return code;
}

Rosace::Rosace(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(100, 100);
    // Without tracking, moves arrive just while a button is held, and hovering would go unnoticed.
    setMouseTracking(true);
    installEventFilter(new ActionState::ActionStateHoverlayFilter(this));
}

QSize Rosace::sizeHint() const
{
    return {500, 500};
}

void Rosace::selectAll()
{
    m_zones.fill(true);
    update();
}

void Rosace::clear()
{
    m_zones.fill(false);
    update();
}

// Replaces the selection. Codes out of range are ignored and duplicates do no harm.
void Rosace::display(ZoneCollection zones)
{
    m_zones.fill(false);
    for (const auto code : zones) {
        if (code < zoneCount) {
            m_zones.at(code) = true;
        }
    }
    update();
}

void Rosace::displayHelpPopup()
{
    QMessageBox::information(this, QStringLiteral("Help for Rosace"), tr("Help Popup for Rosace"), QMessageBox::Ok);
}

ZoneCollection Rosace::selectedZones() const
{
    ZoneCollection selected;
    for (std::size_t k = 0; k < zoneCount; ++k) {
        if (m_zones.at(k)) {
            selected.push_back(k);
        }
    }
    return selected;
}

// Flips the zone under the mouse. A release outside the circles counts as zone 0, the background.
void Rosace::mouseReleaseEvent(QMouseEvent* event)
{
    const std::size_t code = RosaceGeometry(size()).codeAt(event->pos());
    m_zones.at(code) = !m_zones.at(code);
    emit classesChanged(selectedZones());
    update();
}

void Rosace::mouseDoubleClickEvent(QMouseEvent* event)
{
    const std::size_t code = RosaceGeometry(size()).codeAt(event->pos());
    // Goes on just for a zone that lies in a single circle.
    if (code != 1 && code != 2 && code != 4) {
        return;
    }
    for (std::size_t k = 0; k < zoneCount; ++k) {
        m_zones.at(k) = (k & code) != 0;
    }
    // Qt sends another release after the double click, which flips this zone again and emits the
    // signal. For code 1, zones 1, 3, 5 and 7 are switched on, 1 is switched off here, and the
    // release turns it back on.
    m_zones.at(code) = !m_zones.at(code);
    update();
}

void Rosace::mouseMoveEvent(QMouseEvent* event)
{
    m_hoveredCode = RosaceGeometry(size()).codeAt(event->pos());
    m_hovering = true;
    update();
}

void Rosace::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

QColor Rosace::zoneColor(std::size_t code) const
{
    QColor color = m_zones.at(code) ? zoneColors.at(code) : QColor(Qt::white);
    if (m_hovering && code == m_hoveredCode) {
        // Hovering dims an unselected zone too: white has lightness 255, which becomes 230, a
        // light grey.
        color = QColor::fromHsl(color.hslHue(), darkened(color.hslSaturation()), darkened(color.lightness()), 255);
    }
    return color;
}

void Rosace::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    const RosaceGeometry geometry(size());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(geometry.offset);

    painter.setPen(Qt::NoPen);
    // The background goes first, since the zones are painted over it.
    painter.setBrush(zoneColor(0));
    painter.drawRect(0, 0, 2 * (geometry.circleBounds.at(0).left() + geometry.radius) - 1, geometry.side - 1);

    painter.save();
    painter.setPen(Qt::NoPen);
    for (std::size_t code = 1; code < zoneCount; ++code) {
        QPainterPath zone;
        bool first = true;
        for (std::size_t i = 0; i < geometry.circleBounds.size(); ++i) {
            if ((code & (std::size_t{1} << i)) != 0) {
                // The first circle is copied rather than intersected, because intersecting with
                // the empty path would leave nothing. Code 5 becomes circle 0 cut with circle 2,
                // less circle 1.
                zone = first ? geometry.circle(i) : zone.intersected(geometry.circle(i));
                first = false;
            }
        }
        for (std::size_t i = 0; i < geometry.circleBounds.size(); ++i) {
            if ((code & (std::size_t{1} << i)) == 0) {
                zone = zone.subtracted(geometry.circle(i));
            }
        }
        painter.fillPath(zone, zoneColor(code));
    }
    painter.restore();

    painter.setBrush(Qt::NoBrush);
    // Outlines follow the fills so that no zone covers them, and circle 0 is drawn last, on top.
    // Shifting 1 by i gives the code of the zone in circle i alone, and with it the circle's
    // colour.
    for (const std::size_t i : {std::size_t{1}, std::size_t{2}, std::size_t{0}}) {
        painter.setPen(QPen(zoneColors.at(std::size_t{1} << i), 1, Qt::SolidLine));
        painter.drawEllipse(geometry.circleBounds.at(i));
    }
}

} // namespace Vostra::Gui::Visualization
