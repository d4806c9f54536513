#pragma once
// Contrast and brightness of chamber pictures.
//
// Chamber pictures are grey; every operation here works on their 8-bit grey plane, whose
// level is the blue component of a pixel (the grey level of a grey picture). Contrast and
// brightness are one linear map v -> contrast x v + brightness, applied as a lookup table
// of 256 entries: on a grey picture the result is an indexed picture that shares the
// picture's pixels and carries the table as its colours, so no pixel is copied.

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

namespace Vostra::LibOrvidGui {

// The share of the pixels at each grey level 0 to 255; the bins sum to 1 (all 0 for an
// empty picture).
using Histogram = std::vector<float>;

// A grey level for each grey level.
using GreyLookupTable = std::array<std::uint8_t, 256>;

// The grey levels below which 1 % and 99 % of the pixels lie: the first bins at which the
// running sum of the histogram exceeds 0.01 and 0.99 (256 when it never does).
struct AutoLevels {
    int low = 256;
    int high = 256;
};

// The automatic adjustment of a picture: the picture to show and the contrast and
// brightness of the linear map that gives it.
struct AutoAdjustment {
    QImage image;
    double contrast = 1.0;
    double brightness = 0.0;
};

// The grey plane of a picture as QImage::Format_Grayscale8: the picture itself when it is
// one already, else the blue component of each pixel.
QImage greyLevels(const QImage& image);

Histogram normalizedHistogram(const QImage& image);
AutoLevels autoLevels(const Histogram& histogram);

// Stretches the levels low..high over 0..255 (levels outside are clamped). When low equals
// high there is nothing to stretch: the picture comes back unchanged with contrast 1 and
// brightness 0.
AutoAdjustment autoAdjustment(const QImage& image, const AutoLevels& levels);
AutoAdjustment autoAdjustImage(const QImage& image);

// Each entry is the nearest integer to contrast x level + brightness, limited to 0..255.
GreyLookupTable linearLookupTable(double contrast, double brightness);

// The picture with the table applied: for a grey picture an indexed picture over the same
// pixels, for a colour picture a QImage::Format_RGB888 copy with the table applied to each
// component.
QImage applyLookupTable(const QImage& image, const GreyLookupTable& table);
QImage adjustContrastBrightness(const QImage& image, double contrast, double brightness);

} // namespace Vostra::LibOrvidGui
