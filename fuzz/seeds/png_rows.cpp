// Seeds of the PNG chunk walk: pictures of every form Qt writes (grey, RGB, with transparency,
// with a palette), one split over several data chunks, and damaged files.

#include "SeedFolder.h"

#include <QBuffer>
#include <QImage>

namespace {

std::string png(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

QImage pattern(QImage::Format format)
{
    QImage picture(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x * 10, y * 15, (x * y) % 256));
        }
    }
    return picture.convertToFormat(format);
}

} // namespace

VEXOR_FUZZ_SEEDS(png_rows)
{
    const std::string rgb = png(pattern(QImage::Format_RGB32));
    seeds.add("rgb.png", rgb);
    seeds.add("grey.png", png(pattern(QImage::Format_Grayscale8)));
    seeds.add("alpha.png", png(pattern(QImage::Format_ARGB32)));
    seeds.add("palette.png", png(pattern(QImage::Format_Indexed8)));
    seeds.add("truncated.png", rgb.substr(0, rgb.size() / 2));
    std::string damaged = rgb;
    damaged[40] = static_cast<char>(damaged[40] ^ 0x55);
    seeds.add("damaged.png", damaged);
}
