#include "liborvidgui/style/ScaleBar.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace Vostra::LibOrvidGui {
namespace {

struct ScaleBarCase {
    const char* user;
    ScaleBarGeometry geometry;
    QRect bar;
    QRect leftTick;
    QRect rightTick;
    QPoint textOrigin;
};

// Worked by hand: right = corner.x - margin, base = corner.y - margin, left = right - length;
// the bar spans (left, base) to (right, base - tickWidth); its centre moved by the offset is
// the label's origin.
const ScaleBarCase scaleBarCases[] = {
    {"image view", {{500, 400}, 50, 80, 2, 10, -15, 20, 10, 2},
     QRect(370, 350, 81, -1), QRect(368, 345, 2, 10), QRect(451, 345, 2, 10), {395, 369}},
    {"image export", {{1000, 800}, 160, 250, 6, 20, -30, 40, 22, 10},
     QRect(590, 640, 251, -5), QRect(584, 630, 6, 20), QRect(843, 630, 6, 20), {685, 677}},
};

TEST(ScaleBar, ShapesOfBothUsers)
{
    for (const auto& c : scaleBarCases) {
        SCOPED_TRACE(c.user);
        const ScaleBarShapes shapes = scaleBarShapes(c.geometry);
        EXPECT_EQ(shapes.bar, c.bar);
        EXPECT_EQ(shapes.leftTick, c.leftTick);
        EXPECT_EQ(shapes.rightTick, c.rightTick);
        EXPECT_EQ(shapes.textOrigin, c.textOrigin);
    }
}

TEST(ScaleBar, WhiteShapesInABlackOutline)
{
    QImage image(1000, 800, QImage::Format_ARGB32);
    const QColor grey(128, 128, 128);
    image.fill(grey);
    {
        QPainter painter(&image);
        drawScaleBar(&painter, scaleBarCases[1].geometry, QStringLiteral("100 µm"));
    }
    // The left tick covers x 584 to 589 and y 630 to 649; the 10-pixel pen reaches 5 pixels out.
    EXPECT_EQ(image.pixelColor(586, 640), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(581, 640), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(586, 627), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(560, 640), grey);
    EXPECT_EQ(image.pixelColor(100, 100), grey);
}

} // namespace
} // namespace Vostra::LibOrvidGui
