#pragma once
// The triplex positivity rosace: the eight positivity combinations of a three-channel
// experiment drawn as three overlapping circles, whose zones the user picks with the mouse.
// Zone code bit 0 is the top circle (blue), bit 1 the bottom-left (green), bit 2 the
// bottom-right (red); code 0 is the area outside the circles.

#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Vostra::Gui {

// Zone codes; ascending when the rosace produces them. The same type as the zone lists of the
// data model, registered at start-up under this name.
using ZoneCollection = std::vector<std::uint64_t>;
static_assert(std::is_same_v<ZoneCollection, std::vector<std::size_t>>);

namespace Visualization {

// The figure of a rosace of a given widget size.
struct RosaceGeometry
{
    explicit RosaceGeometry(const QSize& widgetSize);

    // The code of a widget position: the sum of 2^i over the circles i that contain it.
    std::size_t codeAt(const QPoint& widgetPosition) const;
    // The outline of circle i (0 top, 1 bottom-left, 2 bottom-right), relative to the offset.
    QPainterPath circle(std::size_t i) const;

    int side;        // min(width, height)
    int radius;      // of each circle
    QPoint offset;   // of the figure within the widget
    std::array<QRect, 3> circleBounds;
};

class Rosace : public QWidget
{
    Q_OBJECT

public:
    explicit Rosace(QWidget* parent);

    QSize sizeHint() const override;

    static constexpr std::size_t zoneCount = 8;

    // The codes shown selected, ascending.
    ZoneCollection selectedZones() const;

signals:
    // The codes whose flag is set, ascending; after every mouse release.
    void classesChanged(ZoneCollection);

public slots:
    void selectAll();
    void clear();
    // Selects exactly the given codes, without a signal; codes of 8 and more are skipped.
    void display(ZoneCollection zones);
    void displayHelpPopup();

protected:
    // Toggles the zone under the mouse, then reports the selection.
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Inside exactly one circle: selects the zones of that circle except the clicked one, so
    // that the release that follows completes the circle.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor zoneColor(std::size_t code) const;

    std::array<bool, zoneCount> m_zones{};
    bool m_hovering = false;
    std::size_t m_hoveredCode = 0;
};

} // namespace Visualization
} // namespace Vostra::Gui
