#include "imageprocessing/Image.h"
#include "imageprocessing/ImageOperations.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

using namespace Vostra::LibImageProcessing;

namespace {

struct Shape {
    int width;
    int height;
};

// Widths and heights that are and are not transform sizes, odd and even.
const Shape shapes[] = {{32, 32}, {7, 5}, {45, 75}, {61, 97}, {100, 96}, {127, 64}, {250, 129}};
// The shape of a full-size chamber image.
const Shape chamberShape{3387, 2300};

cv::Mat randomImage(const Shape& shape, cv::RNG& random)
{
    cv::Mat mat(shape.height, shape.width, CV_32F);
    random.fill(mat, cv::RNG::UNIFORM, 0.0, 1.0);
    return mat;
}

// A mask-like image: a bright rectangle on 0, smaller than the image.
cv::Mat maskImage(const Shape& shape, cv::RNG& random)
{
    cv::Mat mat(shape.height * 3 / 4 + 1, shape.width * 3 / 4 + 1, CV_32F, cv::Scalar(0));
    mat(cv::Rect(1, 1, mat.cols / 2, mat.rows / 2)).setTo(1);
    mat += randomImage({mat.cols, mat.rows}, random) * 0.25;
    return mat;
}

// The correlation as it was computed on copies zero-padded by dft itself.
PhaseShift paddedCopyCorrelation(const Image& a, const Image& b, const std::optional<SizePoint>& limit)
{
    const Image spectrumA = dft(a);
    const Image spectrumB = dft(b);
    const double energy = squaredMagnitudeSum(spectrumB) * squaredMagnitudeSum(spectrumA);
    const PixelValue peak = maxLocation(inverseDft(multiplyConjugate(spectrumA, spectrumB)), limit);
    const int width = static_cast<int>(spectrumA.width());
    const int height = static_cast<int>(spectrumA.height());
    const int x = peak.x > width / 2 ? peak.x - width : peak.x;
    const int y = peak.y > height / 2 ? peak.y - height : peak.y;
    const double value = static_cast<double>(peak.value);
    return {std::max(x, 0), std::max(y, 0), std::sqrt(std::fabs(1.0 - value * value / energy))};
}

bool samePixels(const cv::Mat& a, const cv::Mat& b)
{
    if (a.size() != b.size() || a.type() != b.type()) {
        return false;
    }
    for (int row = 0; row < a.rows; ++row) {
        if (std::memcmp(a.ptr(row), b.ptr(row), a.cols * a.elemSize()) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(DftCanvas, CorrelatingCanvasesGivesTheShiftAndResponseOfPaddedCopiesBitForBit)
{
    cv::RNG random(5);
    std::vector<std::pair<Shape, BorderMode>> cases;
    for (const Shape& shape : shapes) {
        cases.emplace_back(shape, BorderMode::Constant);
        cases.emplace_back(shape, BorderMode::Replicate);
    }
    cases.emplace_back(chamberShape, BorderMode::Constant);
    for (const auto& [shape, mode] : cases) {
        const Image image(cv::Mat(cv::Mat(randomImage(shape, random) * 0.5) + 0.25));
        const Image mask(maskImage(shape, random));
        const SizePoint size = image.size();
        const SizePoint limit{size.x() - mask.width(), size.y() - mask.height()};
        {
            const Image paddedMask = padToSize(mask, image, mode);
            const PhaseShift expected = paddedCopyCorrelation(image, paddedMask, limit);

            DftCanvas a = dftCanvas(size);
            DftCanvas b = dftCanvas(size);
            EXPECT_EQ(a.whole.size(), dftSize(size));
            gaussianBlurInto(image, 1, 0.0, a.part); // a one-pixel kernel copies the image
            padToSizeInto(mask, mode, b.part);
            a.part = Image();
            b.part = Image();
            const PhaseShift actual = phaseCorrelate(std::move(a.whole), std::move(b.whole), limit, false);
            EXPECT_EQ(actual.x, expected.x) << shape.width << " x " << shape.height;
            EXPECT_EQ(actual.y, expected.y) << shape.width << " x " << shape.height;
            EXPECT_EQ(std::memcmp(&actual.response, &expected.response, sizeof(double)), 0)
                << shape.width << " x " << shape.height << ": " << actual.response << " vs " << expected.response;
        }
    }
}

TEST(DftCanvas, ACanvasFilledInPartIsAZeroPaddedImageOfThatPart)
{
    // The mask written into the top-left part of its own size, everything else left to the
    // canvas: the same transform input, and so the same correlation, as the mask padded to the
    // image with zeros.
    cv::RNG random(13);
    std::vector<Shape> cases(std::begin(shapes), std::end(shapes));
    cases.push_back(chamberShape);
    for (const Shape& shape : cases) {
        const Image image(cv::Mat(cv::Mat(randomImage(shape, random) * 0.5) + 0.25));
        const Image mask(maskImage(shape, random));
        const SizePoint size = image.size();
        DftCanvas canvas = dftCanvas(size, mask.size());
        ASSERT_EQ(canvas.whole.size(), dftSize(size));
        ASSERT_EQ(canvas.part.size(), mask.size());
        mask.mat().copyTo(canvas.part.mat());
        cv::Mat expected;
        cv::copyMakeBorder(mask.mat(), expected, 0, static_cast<int>(canvas.whole.height() - mask.height()), 0,
                           static_cast<int>(canvas.whole.width() - mask.width()), cv::BORDER_CONSTANT, cv::Scalar(0));
        EXPECT_TRUE(samePixels(canvas.whole.mat(), expected)) << shape.width << " x " << shape.height;

        const SizePoint limit{size.x() - mask.width(), size.y() - mask.height()};
        const PhaseShift reference = paddedCopyCorrelation(image, padToSize(mask, image, BorderMode::Constant), limit);
        canvas.part = Image();
        cv::Mat paddedImage;
        cv::copyMakeBorder(image.mat(), paddedImage, 0, expected.rows - image.mat().rows, 0,
                           expected.cols - image.mat().cols, cv::BORDER_CONSTANT, cv::Scalar(0));
        const PhaseShift actual = phaseCorrelate(Image(paddedImage), std::move(canvas.whole), limit, false);
        EXPECT_EQ(actual.x, reference.x);
        EXPECT_EQ(actual.y, reference.y);
        EXPECT_EQ(std::memcmp(&actual.response, &reference.response, sizeof(double)), 0)
            << shape.width << " x " << shape.height;
    }
}

TEST(DftCanvas, PixelsSeenElsewhereAreNotWrittenOver)
{
    // An image of a transform size whose pixels the caller still holds: the correlation must
    // not be written over them.
    cv::RNG random(9);
    const cv::Mat held = randomImage({64, 48}, random);
    const cv::Mat before = held.clone();
    const PhaseShift shift = phaseCorrelate(Image(held), Image(held.clone()), std::nullopt, false);
    EXPECT_EQ(shift.x, 0);
    EXPECT_EQ(shift.y, 0);
    EXPECT_TRUE(samePixels(held, before));
}

TEST(DftCanvas, ACanvasWhosePixelsAreHeldElsewhereIsNotTransformedInPlace)
{
    // A canvas is transformed in its own pixels only when the correlation holds the last
    // reference to them; here the caller keeps one.
    cv::RNG random(11);
    for (const Shape& shape : {Shape{64, 48}, Shape{45, 75}}) {
        DftCanvas canvas = dftCanvas({static_cast<std::size_t>(shape.width), static_cast<std::size_t>(shape.height)});
        randomImage(shape, random).copyTo(canvas.part.mat());
        canvas.part = Image();
        const cv::Mat held = canvas.whole.mat();
        const cv::Mat before = held.clone();
        const Image other(held.clone());
        const PhaseShift shift = phaseCorrelate(std::move(canvas.whole), other, std::nullopt, false);
        EXPECT_EQ(shift.x, 0);
        EXPECT_EQ(shift.y, 0);
        EXPECT_TRUE(samePixels(held, before)) << shape.width << " x " << shape.height;
    }
}

TEST(DftCanvas, OperationsIntoAPartGiveThePixelsOfTheirCopyingForms)
{
    cv::RNG random(3);
    for (const Shape& shape : shapes) {
        const Image image(randomImage(shape, random));
        const Image mask(maskImage(shape, random));
        DftCanvas canvas = dftCanvas(image.size());
        const cv::Mat margins = canvas.whole.mat().clone();

        gaussianBlurInto(image, 5, 2.0, canvas.part);
        EXPECT_TRUE(samePixels(canvas.part.mat(), gaussianBlur(image, 5, 2.0).mat()));
        thresholdInPlace(canvas.part, 0.5);
        EXPECT_TRUE(samePixels(canvas.part.mat(), threshold(gaussianBlur(image, 5, 2.0), 0.5).mat()));
        for (const BorderMode mode : {BorderMode::Constant, BorderMode::Replicate, BorderMode::Reflect101}) {
            padToSizeInto(mask, mode, canvas.part);
            EXPECT_TRUE(samePixels(canvas.part.mat(), padToSize(mask, image, mode).mat()));
        }
        invertInPlace(canvas.part);
        EXPECT_TRUE(samePixels(canvas.part.mat(), invert(padToSize(mask, image, BorderMode::Reflect101)).mat()));

        // Nothing is written beyond the part, and the margins are 0.
        const int width = static_cast<int>(image.width());
        const int height = static_cast<int>(image.height());
        const cv::Mat& whole = canvas.whole.mat();
        EXPECT_EQ(cv::countNonZero(whole.rowRange(height, whole.rows)), 0);
        EXPECT_EQ(cv::countNonZero(whole(cv::Rect(width, 0, whole.cols - width, height))), 0);
        EXPECT_TRUE(samePixels(whole.rowRange(height, whole.rows), margins.rowRange(height, whole.rows)));
    }
}
