#pragma once
// The scale bar drawn on chamber pictures: white shapes and text with a black outline, so
// that it reads on dark and bright pictures alike.

#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;

namespace Vostra::LibOrvidGui {

struct ScaleBarGeometry {
    // Reference corner, normally the picture's bottom-right corner on screen.
    QPoint corner;
    // Distance of the bar's right end and of its base line from the corner.
    int margin = 0;
    int barLength = 0;
    // Width of the end ticks, also the bar's thickness term.
    int tickWidth = 0;
    int tickHeight = 0;
    // Offset of the label's baseline origin from the bar's centre.
    int textOffsetX = 0;
    int textOffsetY = 0;
    int fontPointSize = 0;
    // Width of the black outline.
    int penWidth = 0;
};

// Where the parts of a scale bar go, in integer arithmetic (halves truncated toward zero).
struct ScaleBarShapes {
    QRect bar;
    QRect leftTick;
    QRect rightTick;
    QPoint textOrigin;
};

ScaleBarShapes scaleBarShapes(const ScaleBarGeometry& geometry);

// Draws the bar, its two end ticks and `label` on the painter's device.
void drawScaleBar(QPainter* painter, const ScaleBarGeometry& geometry, const QString& label);

} // namespace Vostra::LibOrvidGui
