#pragma once
// Operations on Images. Each returns a new Image and leaves its inputs unchanged, except the
// few that write into an image given to them (named so).
// A broken precondition ends the process; errors raised by OpenCV itself propagate.

#include "imageprocessing/Image.h"

#include <optional>
#include <utility>
#include <vector>

namespace Vostra::LibImageProcessing {

struct PixelValue {
    int x;
    int y;
    float value;
};

struct PhaseShift {
    int x;
    int y;
    double response;
};

// Border treatments, numbered as OpenCV's border types. A constant border is 0.
enum class BorderMode : int { Constant = 0, Replicate = 1, Reflect = 2, Wrap = 3, Reflect101 = 4, Transparent = 5 };

// Any number that is not one of the modes above is taken as Constant.
BorderMode borderModeFromNumber(int number);

// Per-pixel operations; the result has the size of the first image.
Image add(const Image& a, const Image& b);
Image operator+(Image a, const Image& b);
Image subtract(const Image& a, const Image& b);
Image multiply(const Image& a, const Image& b);
Image divide(const Image& a, const Image& b);
Image absolute(const Image& a);
Image invert(const Image& a);
// 1 where a > t, else 0.
Image threshold(const Image& a, double t);
// 0 where a < t, else a.
Image zeroBelow(const Image& a, double t);
// invert and threshold written over the image's own pixels.
void invertInPlace(Image& a);
void thresholdInPlace(Image& a, double t);

// Reductions.
// sum(a) / sum(b), or 0 when sum(b) is exactly 0.
double sumRatio(const Image& a, const Image& b);
double mean(const Image& a);
// {smallest, largest}; the image must not be empty.
std::pair<double, double> minMax(const Image& a);
// Sum of re^2 + im^2 of a complex image.
double squaredMagnitudeSum(const Image& a);
std::vector<double> toVector(const Image& a);
// The largest pixel, the first in row-major order among equals; with a limit only the
// top-left rectangle of that size is searched.
PixelValue maxLocation(const Image& a, const std::optional<SizePoint>& limit = std::nullopt);

// Thresholds.
// The 8-bit mask above Otsu's threshold (255 / 0) and that threshold divided by 255.
std::pair<Image, double> otsuThreshold(const Image& a);
// The two thresholds of a three-class Otsu split, divided by 255.
std::pair<double, double> multiOtsuThresholds(const Image& a);

// Filters.
Image gaussianBlur(const Image& a, std::size_t kernelSize, double sigma);
// The same pixels written into `into`, an image of a's size (a view such as DftCanvas::part).
void gaussianBlurInto(const Image& a, std::size_t kernelSize, double sigma, Image& into);
Image highPass(const Image& a, double sigma, double amount);
Image filter2D(const Image& a, const Image& kernel);
Image filter2DFixedPoint(const Image& a, const Image& kernel);
Image dilate(const Image& a, std::size_t radius);
Image erode(const Image& a, std::size_t radius);
Image normalize(const Image& a, double alpha, double beta);

// Geometry.
Image resize(const Image& a, double factor);
// The same, written into the pixels of `spare` when it has the result's size and type and
// nothing else shares them (a buffer the caller no longer needs), else into new ones.
Image resize(const Image& a, double factor, Image spare);
Image rotate90(const Image& a);
Image flipHorizontal(const Image& a);
// rotate90 of `a` when `turned`, then flipHorizontal when `mirrored`, written into `into`, an
// image (or a view into one) of the result's size and of a's type.
void orientInto(const Image& a, bool turned, bool mirrored, Image& into);
Image transpose(const Image& a);
Image pad(const Image& a, std::size_t top, std::size_t bottom, std::size_t left, std::size_t right, double value);
Image padToSize(const Image& a, const Image& reference, BorderMode mode);
// The same pixels written into `into`, an image of the reference's size.
void padToSizeInto(const Image& a, BorderMode mode, Image& into);
Image crop(const Image& a, const SizePoint& p1, const SizePoint& p2);
// A CV_32F image of `size` that is 0 outside the rectangle of `partSize` at `origin`, and a view
// of that rectangle, whose pixels the caller writes: what pad() with the value 0 gives around
// an image written there, without the image itself.
struct FramedImage {
    Image whole;
    Image part;
};
FramedImage framedImage(const SizePoint& size, const SizePoint& origin, const SizePoint& partSize);

// Frequency domain.
// The size an image of `size` is transformed at: each side widened to the next length OpenCV
// transforms fastest, the added pixels 0.
SizePoint dftSize(const SizePoint& size);
// A CV_32F image of dftSize(size), 0 outside its top-left part of `size`, which the caller fills
// through `part`, a view of the same pixels. Given whole (with `part` dropped) to dft or
// phaseCorrelate, it is transformed as it stands, without the padded copy of other images.
struct DftCanvas {
    Image whole;
    Image part;
};
DftCanvas dftCanvas(const SizePoint& size);
// The same with only the top-left `filled` of `size` left to the caller (its `part`), the rest
// of `size` 0 as well, as when an image of `filled` is padded to `size` with zeros.
DftCanvas dftCanvas(const SizePoint& size, const SizePoint& filled);
Image dft(const Image& a);
Image inverseDft(const Image& a);
Image multiplyConjugate(const Image& a, const Image& b);
// The shift of `a` against `b` (of the same size) with the largest correlation, searched within
// `limit` from the origin, and the response sqrt(|1 - peak^2 / (energy(a) * energy(b))|). Images
// of their transform's size (DftCanvas) are transformed as they stand, and freed once
// transformed when `a` and `b` hold the only references to their pixels.
PhaseShift phaseCorrelate(Image a, Image b, const std::optional<SizePoint>& limit, bool hanning);

} // namespace Vostra::LibImageProcessing
