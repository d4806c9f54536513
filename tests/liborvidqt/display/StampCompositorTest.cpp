#include "liborvidqt/display/StampCompositor.h"

#include <QPainter>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

namespace {

using namespace Vostra::LibOrvidQt;

// A 3 x 3 disc of the colour: opaque centre, edges at half, corners at a quarter of `alpha`.
QImage compositorStamp(QColor colour, int alpha)
{
    QImage stamp(3, 3, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            const int share = (x == 1 ? 2 : 1) * (y == 1 ? 2 : 1);
            colour.setAlpha(alpha * share / 4);
            stamp.setPixel(x, y, qPremultiply(colour.rgba()));
        }
    }
    return stamp;
}

// Every copy drawn by QPainter, one by one, with the curve's point filter: per chunk of 500
// points, the first point of each pixel only.
void paintEveryCopy(QImage& raster, const std::vector<PackedPixel>& pixels, const QImage& stamp, QPoint offset)
{
    QPainter painter(&raster);
    std::set<PackedPixel> inChunk;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % StampCompositor::chunkSize == 0) {
            inChunk.clear();
        }
        if (pixels[i] < 0 || !inChunk.insert(pixels[i]).second) {
            continue;
        }
        painter.drawImage(QPoint(pixels[i] & 0xffff, pixels[i] >> 16) + offset, stamp);
    }
}

int largestChannelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// Points that repeat within a chunk (drawn once) and across chunks (drawn again), points
// outside, stamps cut by the raster's edges; two colours whose order shows.
std::vector<PackedPixel> crowdedPixels(unsigned seed, int width, int height, std::size_t count)
{
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> xs(0, width - 1);
    std::uniform_int_distribution<int> ys(0, height - 1);
    std::vector<PackedPixel> pixels;
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 97 == 0) {
            pixels.push_back(outsideRaster);
        } else if (i % 5 == 0) {
            pixels.push_back(packedPixel(3, 4)); // the same pixel, chunk after chunk
        } else {
            pixels.push_back(packedPixel(xs(engine), ys(engine)));
        }
    }
    pixels.push_back(packedPixel(0, 0));
    pixels.push_back(packedPixel(width - 1, height - 1));
    return pixels;
}

TEST(StampCompositor, TheCompositeIsThePictureOfEveryCopyDrawnInOrder)
{
    for (const int alpha : {255, 250, 90, 10}) {
        const int width = 40;
        const int height = 30;
        const auto first = crowdedPixels(1, width, height, 1800);
        const auto second = crowdedPixels(2, width, height, 1300);
        const QImage red = compositorStamp(QColor(229, 38, 32), alpha);
        const QImage blue = compositorStamp(QColor(43, 75, 155), alpha);
        const QPoint offset(-1, -1);

        QImage expected(width, height, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        paintEveryCopy(expected, first, red, offset);
        paintEveryCopy(expected, second, blue, offset);

        QImage composite(width, height, QImage::Format_ARGB32_Premultiplied);
        composite.fill(Qt::transparent);
        // The second series goes through an order: its points reversed in the pixel array.
        std::vector<PackedPixel> reversed(second.rbegin(), second.rend());
        std::vector<std::uint32_t> order;
        for (std::size_t i = 0; i < reversed.size(); ++i) {
            order.push_back(static_cast<std::uint32_t>(reversed.size() - 1 - i));
        }
        StampCompositor compositor;
        const QRect touched = compositor.composite(composite, {{first.data(), nullptr, first.size(), red, offset},
                                                               {reversed.data(), order.data(), order.size(), blue, offset}});
        // Copies of one series stack in another order than QPainter's: 8-bit rounding only.
        EXPECT_LE(largestChannelDifference(composite, expected), 4) << "alpha " << alpha;
        EXPECT_EQ(touched, QRect(0, 0, width, height)) << "alpha " << alpha;

        // Once more into the same compositor: its kept marks must not filter the new call.
        QImage again(width, height, QImage::Format_ARGB32_Premultiplied);
        again.fill(Qt::transparent);
        compositor.composite(again, {{first.data(), nullptr, first.size(), red, offset},
                                     {reversed.data(), order.data(), order.size(), blue, offset}});
        EXPECT_EQ(again, composite) << "alpha " << alpha;
    }
}

TEST(StampCompositor, ThePictureDoesNotDependOnTheNumberOfBands)
{
    const int width = 300;
    const int height = 200;
    const auto pixels = crowdedPixels(7, width, height, 60000);
    const QImage stamp = compositorStamp(QColor(103, 179, 46), 120);
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    std::vector<QImage> pictures;
    for (const int poolSize : {1, 3, 8}) {
        QThreadPool::globalInstance()->setMaxThreadCount(poolSize);
        QImage raster(width, height, QImage::Format_ARGB32_Premultiplied);
        raster.fill(Qt::transparent);
        StampCompositor().composite(raster, {{pixels.data(), nullptr, pixels.size(), stamp, QPoint(-1, -1)}});
        pictures.push_back(raster);
    }
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    EXPECT_EQ(pictures[1], pictures[0]);
    EXPECT_EQ(pictures[2], pictures[0]);

    QImage small(2, 40, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    const std::vector<PackedPixel> outside{outsideRaster, outsideRaster};
    EXPECT_TRUE(StampCompositor().composite(small, {{outside.data(), nullptr, outside.size(), stamp, QPoint(-1, -1)}}).isEmpty())
        << "nothing drawn, nothing touched";
    EXPECT_EQ(small.pixel(0, 0), 0u);
}

// The cells in which a band counts the points of other bands lie past its own rows: a taller
// raster makes them cells of those rows, and a kept compositor must then draw as a fresh one.
TEST(StampCompositor, AKeptCompositorDrawsATallerRasterAsAFreshOne)
{
    const int width = 64;
    const QImage stamp = compositorStamp(QColor(43, 75, 155), 200);
    const auto shortPixels = crowdedPixels(3, width, 100, 20000);
    const auto tallPixels = crowdedPixels(4, width, 200, 20000);
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    const auto composite = [&](StampCompositor& compositor, int height, const std::vector<PackedPixel>& pixels) {
        QImage raster(width, height, QImage::Format_ARGB32_Premultiplied);
        raster.fill(Qt::transparent);
        compositor.composite(raster, {{pixels.data(), nullptr, pixels.size(), stamp, QPoint(-1, -1)}});
        return raster;
    };
    StampCompositor kept;
    composite(kept, 100, shortPixels);
    const QImage afterShort = composite(kept, 200, tallPixels);
    StampCompositor fresh;
    const QImage expected = composite(fresh, 200, tallPixels);
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    EXPECT_EQ(afterShort, expected);
}

// A compositor numbers the chunks it counts in 16 bits: once they wrap around, a pixel that
// an old chunk counted must count again.
TEST(StampCompositor, ChunkNumbersWrappingAroundForgetTheOldMarks)
{
    const QImage stamp = compositorStamp(QColor(229, 38, 32), 250);
    const std::vector<PackedPixel> early{packedPixel(2, 2)};
    const std::vector<PackedPixel> filler{packedPixel(6, 6)};
    QImage raster(10, 10, QImage::Format_ARGB32_Premultiplied);
    StampCompositor compositor;
    const auto pictureOf = [&](const std::vector<PackedPixel>& pixels) {
        raster.fill(Qt::transparent);
        compositor.composite(raster, {{pixels.data(), nullptr, pixels.size(), stamp, QPoint(-1, -1)}});
        return raster;
    };
    const QImage expected = pictureOf(early); // chunk 1
    for (int call = 2; call <= 65535; ++call) {
        pictureOf(filler); // one chunk each
    }
    EXPECT_EQ(pictureOf(early), expected) << "chunk 1 once more";
}

} // namespace
