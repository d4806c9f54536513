/*
 * Measures grey levels and changes contrast and brightness through tables of 256 entries. The
 * automatic path runs from normalizedHistogram() through autoLevels() to autoAdjustment(), which
 * also reports the stretch as contrast and brightness; the manual path runs from
 * linearLookupTable() to applyLookupTable(). For grey pictures the table becomes the colour table
 * of an indexed view, so the pixels stay as they are. Other pictures are rewritten by OpenCV.
 */
#include "liborvidgui/imageview/ImageAdjustment.h"

#include "ImageMat.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Vostra::LibOrvidGui {
namespace {

bool isGreyIndexed(const QImage& image)
{
    return image.format() == QImage::Format_Indexed8 && image.isGrayscale();
}

// An indexed picture over the pixels of an 8-bit picture, which it keeps alive as long as it
// lives itself. The pixels are never written: the view is only shown and read. (It is made
// over writable data because QImage copies read-only data when its colours are set.)
QImage indexedView(const QImage& pixels, const QVector<QRgb>& colors)
{
    auto* owner = new QImage(pixels);
    // QImage does not own a buffer passed to it, so the heap copy holds the pixels and the cleanup
    // function deletes it with the last copy of the view. The stride is passed because rows may be
    // padded.
    QImage view(const_cast<uchar*>(owner->constBits()), owner->width(), owner->height(), owner->bytesPerLine(),
        QImage::Format_Indexed8, [](void* info) { delete static_cast<QImage*>(info); }, owner);
    view.setColorTable(colors);
    return view;
}

QVector<QRgb> greyColors(const GreyLookupTable& table)
{
    QVector<QRgb> colors(256);
    for (std::size_t level = 0; level < table.size(); ++level) {
        colors[static_cast<int>(level)] = qRgb(table[level], table[level], table[level]);
    }
    return colors;
}

} // namespace

// Takes the blue component as the level. That is exact for grey pictures, where all three are
// equal; in a coloured one red and green are ignored.
QImage greyLevels(const QImage& image)
{
    if (image.isNull() || image.format() == QImage::Format_Grayscale8) {
        return image;
    }
    QImage grey(image.size(), QImage::Format_Grayscale8);
    if (image.format() == QImage::Format_Indexed8) {
        const QVector<QRgb> colors = image.colorTable();
        for (int y = 0; y < image.height(); ++y) {
            const uchar* in = image.constScanLine(y);
            uchar* out = grey.scanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                // An index beyond the colour table has no colour and becomes black.
                out[x] = in[x] < colors.size() ? static_cast<uchar>(qBlue(colors[in[x]])) : 0;
            }
        }
        return grey;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            out[x] = static_cast<uchar>(qBlue(in[x]));
        }
    }
    return grey;
}

Histogram normalizedHistogram(const QImage& image)
{
    Histogram histogram(256, 0.0F);
    if (image.isNull()) {
        return histogram;
    }
    const QImage grey = greyLevels(image);
    std::array<std::uint32_t, 256> counts{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            ++counts[line[x]];
        }
    }
    // The product is formed in double, so large pictures cannot overflow int. With 500 black
    // pixels in 200 by 100, level 0 gets 0.025.
    const double pixels = static_cast<double>(grey.width()) * grey.height();
    for (std::size_t level = 0; level < counts.size(); ++level) {
        histogram[level] = static_cast<float>(counts[level] / pixels);
    }
    return histogram;
}

// Finds where the running sum first exceeds 1 % and 99 %, so that a few extreme pixels do not set
// the range. Shares of 0.005, 0.5 and 0.495 at levels 10, 50 and 200 give low 50 and high 200.
AutoLevels autoLevels(const Histogram& histogram)
{
    AutoLevels levels;
    float sum = 0.0F;
    for (std::size_t level = 0; level < histogram.size(); ++level) {
        sum += histogram[level];
        // No level reaches 256, so it can stand for a low end not found yet.
        if (levels.low == 256 && sum > 0.01) {
            levels.low = static_cast<int>(level);
        }
        if (sum > 0.99) {
            levels.high = static_cast<int>(level);
            break;
        }
    }
    return levels;
}

AutoAdjustment autoAdjustment(const QImage& image, const AutoLevels& levels)
{
    const int low = levels.low;
    const int high = levels.high;
    // A picture of a single level has low equal to high and would divide by zero below; it comes
    // back unchanged with neutral values.
    if (image.isNull() || high <= low) {
        return AutoAdjustment{image, 1.0, 0.0};
    }
    GreyLookupTable table{};
    for (int level = 0; level < 256; ++level) {
        // Clamping first keeps the result within 0 to 255. For low 50 and high 200, level 30 gives
        // 0, level 125 gives 127 (cut from 127.5) and level 220 gives 255.
        const int clamped = std::clamp(level, low, high);
        table[static_cast<std::size_t>(level)] =
            static_cast<std::uint8_t>(static_cast<double>(clamped - low) / (high - low) * 255.0);
    }
    // The same stretch as a straight line: for 50 and 200, contrast 1.7 and brightness -85.
    // linearLookupTable() rounds where the table above truncates, so the two can differ by one
    // level.
    const double contrast = 255.0 / (high - low);
    return AutoAdjustment{indexedView(greyLevels(image), greyColors(table)), contrast, -contrast * low};
}

AutoAdjustment autoAdjustImage(const QImage& image)
{
    return autoAdjustment(image, autoLevels(normalizedHistogram(image)));
}

GreyLookupTable linearLookupTable(double contrast, double brightness)
{
    GreyLookupTable table{};
    for (std::size_t level = 0; level < table.size(); ++level) {
        // saturate_cast rounds and clips: with contrast 2 and brightness -100, level 40 gives 0,
        // level 100 stays 100 and level 200 gives 255.
        table[level] = cv::saturate_cast<std::uint8_t>(contrast * static_cast<double>(level) + brightness);
    }
    return table;
}

QImage applyLookupTable(const QImage& image, const GreyLookupTable& table)
{
    if (image.isNull()) {
        return image;
    }
    if (image.format() == QImage::Format_Grayscale8) {
        // Here a pixel's value is its level, so the table can serve directly as the colours.
        return indexedView(image, greyColors(table));
    }
    if (isGreyIndexed(image)) {
        // These pixels are indexes, not levels, so the table is applied to the colours they point
        // to. An earlier adjustment held in those colours is therefore built upon, not replaced.
        QVector<QRgb> colors = image.colorTable();
        for (QRgb& color : colors) {
            const std::uint8_t level = table[static_cast<std::size_t>(qBlue(color))];
            color = qRgb(level, level, level);
        }
        return indexedView(image, colors);
    }
    // Wraps the table's memory without copying; the cast is needed for the constructor, and LUT
    // only reads it. A one-channel table is applied to every channel of the picture.
    const cv::Mat lookup(1, 256, CV_8U, const_cast<std::uint8_t*>(table.data()));
    cv::Mat adjusted;
    cv::LUT(qImageToMat(image), lookup, adjusted);
    return matToQImage(adjusted);
}

QImage adjustContrastBrightness(const QImage& image, double contrast, double brightness)
{
    return applyLookupTable(image, linearLookupTable(contrast, brightness));
}

} // namespace Vostra::LibOrvidGui
