#include "liborvidqt/display/SymbolStamps.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Vostra::LibOrvidQt;

const auto identity = [](double v) { return v; };

TEST(SymbolStamps, EachChunkDrawsOnePointPerPixelInsideTheBounds)
{
    std::vector<QPointF> points;
    for (int i = 0; i < 1200; ++i) {
        points.emplace_back(2.2, 3.4); // pixel (2, 3)
    }
    points.emplace_back(-0.6, 1); // rounds to -1: outside
    points.emplace_back(9.6, 1);  // rounds to 10: outside a bounds of width 10
    points.emplace_back(4.5, 0.49);
    const std::vector<PointSpan> whole{{points.data(), points.size()}};
    const auto counts = countStamps(whole, identity, identity, QRect(0, 0, 10, 5), 500);
    EXPECT_EQ(counts.counts[3 * 10 + 2], 3u) << "three chunks of 500 hold the repeated point";
    EXPECT_EQ(counts.counts[0 * 10 + 5], 1u) << "4.5 rounds away from zero";
    std::uint32_t total = 0;
    for (const auto n : counts.counts) {
        total += n;
    }
    EXPECT_EQ(total, 4u);

    const auto shifted = countStamps(whole, [](double v) { return 2 * v + 1; }, identity, QRect(5, 3, 4, 4), 500);
    EXPECT_EQ(shifted.counts[0 * 4 + 0], 3u) << "x 2.2 maps to 5.4, the bounds' first column";

    // Chunks run over the sequence of spans, not within each span.
    const std::vector<PointSpan> parts{{points.data(), 700}, {points.data() + 700, 0}, {points.data() + 700, points.size() - 700}};
    EXPECT_EQ(countStamps(parts, identity, identity, QRect(0, 0, 10, 5), 500).counts, counts.counts);
}

// Compositing once per pixel with the alpha of n copies gives the picture of the n copies
// drawn one over the other.
TEST(SymbolStamps, ComposingMatchesDrawingEveryCopy)
{
    QImage stamp(3, 3, QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    {
        QPainter painter(&stamp);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(43, 75, 155, 200));
        painter.setBrush(QColor(43, 75, 155, 120));
        painter.drawEllipse(QRectF(0.5, 0.5, 2, 2));
    }
    StampCounts counts{QRect(0, 0, 8, 6), std::vector<std::uint32_t>(48, 0)};
    counts.counts[1 * 8 + 1] = 3;
    counts.counts[1 * 8 + 2] = 1;
    counts.counts[4 * 8 + 6] = 2; // the copy reaches beyond the bounds

    QImage expected(8, 6, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    QImage composed = expected;
    {
        QPainter painter(&expected);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                for (std::uint32_t n = 0; n < counts.counts[static_cast<std::size_t>(y * 8 + x)]; ++n) {
                    painter.drawImage(QPoint(x - 1, y - 1), stamp);
                }
            }
        }
    }
    {
        QPainter painter(&composed);
        painter.drawImage(QPoint(0, 0), composeStamps(counts, stamp, QPoint(-1, -1)));
    }
    int largest = 0;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const QRgb a = expected.pixel(x, y);
            const QRgb b = composed.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        }
    }
    EXPECT_LE(largest, 5) << "8-bit rounding of each drawn copy";
    EXPECT_NE(composed.pixel(1, 1), QColor(Qt::white).rgb());
    EXPECT_EQ(composed.pixel(5, 1), QColor(Qt::white).rgb());
}

} // namespace
