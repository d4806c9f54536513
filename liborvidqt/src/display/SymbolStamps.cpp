#include "liborvidqt/display/SymbolStamps.h"

#include <cmath>
#include <limits>

namespace Vostra::LibOrvidQt {

namespace {

// A stamp pixel: where it lies from the copy's corner and the log of its transparency.
struct StampPixel {
    int dx;
    int dy;
    double logTransparency;
};

std::vector<StampPixel> stampPixels(const QImage& stamp, QRgb& colour)
{
    const QImage premultiplied = stamp.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<StampPixel> pixels;
    int mostOpaque = -1;
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0) {
                continue;
            }
            if (alpha > mostOpaque) {
                mostOpaque = alpha;
                colour = qUnpremultiply(line[x]);
            }
            const double transparency = 1.0 - alpha / 255.0;
            pixels.push_back({x, y, transparency > 0 ? std::log(transparency) : -std::numeric_limits<double>::infinity()});
        }
    }
    return pixels;
}

} // namespace

QImage composeStamps(const StampCounts& counts, const QImage& stamp, const QPoint& offset)
{
    const int width = counts.bounds.width();
    const int height = counts.bounds.height();
    QImage layer(std::max(0, width), std::max(0, height), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    if (layer.isNull()) {
        return layer;
    }
    QRgb colour = 0;
    const auto pixels = stampPixels(stamp, colour);
    // Sum over the copies covering each pixel of the log of their transparency.
    std::vector<double> logTransparency(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto n = counts.counts[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            if (n == 0) {
                continue;
            }
            for (const auto& pixel : pixels) {
                const int px = x + offset.x() + pixel.dx;
                const int py = y + offset.y() + pixel.dy;
                if (px < 0 || px >= width || py < 0 || py >= height) {
                    continue;
                }
                logTransparency[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)]
                    += n * pixel.logTransparency;
            }
        }
    }
    const double red = qRed(colour);
    const double green = qGreen(colour);
    const double blue = qBlue(colour);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double sum = logTransparency[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            if (sum == 0.0) {
                continue;
            }
            const double alpha = 1.0 - std::exp(sum);
            line[x] = qRgba(static_cast<int>(std::lround(red * alpha)), static_cast<int>(std::lround(green * alpha)),
                            static_cast<int>(std::lround(blue * alpha)), static_cast<int>(std::lround(255.0 * alpha)));
        }
    }
    return layer;
}

} // namespace Vostra::LibOrvidQt
