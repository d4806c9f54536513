/*
 * Exercises Image and the free operations on it, from construction and decoding through pointwise
 * maps, reductions, thresholds and filters to geometry and the frequency domain. Small images with
 * results worked out by hand pin down conventions such as strict or inclusive limits, argument
 * order and rounding. The larger cases run the same input through OpenCV's own call on the whole
 * image and demand identical pixels, because the operations may split their work into bands of
 * rows. Random inputs come from generators with fixed seeds, so a failure repeats.
 */
#include "imageprocessing/Image.h"
#include "imageprocessing/ImageOperations.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

using namespace Vostra::LibImageProcessing;

namespace {

// The first row fixes the width, so the list must not be empty and no later row may be shorter.
// The Image shares the matrix's buffer, which OpenCV's reference count keeps alive after the local
// variable is gone.
Image fromRows(const std::vector<std::vector<float>>& rows)
{
    cv::Mat mat(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()), CV_32F);
    for (int r = 0; r < mat.rows; ++r) {
        for (int c = 0; c < mat.cols; ++c) {
            mat.at<float>(r, c) = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        }
    }
    return Image(mat);
}

// The extension, dot included, selects OpenCV's encoder. The bytes are copied from uchar to char
// because Image::fromEncodedData is given a vector of char.
std::vector<char> encode(const cv::Mat& mat, const std::string& extension)
{
    std::vector<uchar> bytes;
    cv::imencode(extension, mat, bytes);
    return {bytes.begin(), bytes.end()};
}

} // namespace

TEST(Image, filledHasSizeTypeAndValue)
{
    const Image image = Image::filled({3u, 2u}, 0.5);
    EXPECT_EQ(image.width(), 3u);
    EXPECT_EQ(image.height(), 2u);
    EXPECT_EQ(image.size(), (SizePoint{3u, 2u}));
    // 5 is OpenCV's number for CV_32F, one channel of floats.
    EXPECT_EQ(image.type(), 5);
    for (std::size_t y = 0; y < 2; ++y) {
        for (std::size_t x = 0; x < 3; ++x) {
            EXPECT_EQ(image.at({x, y}), 0.5);
        }
    }
    EXPECT_EQ(Image::filled({1u, 1u}, 1.0).at({0u, 0u}), 1.0);
}

TEST(ImageDeath, contractsEndTheProcess)
{
    // Each statement runs in a child process that must die with "precondition" in its error
    // output. 1.0001 lies just above the largest accepted value, since 1.0 itself is accepted in
    // the test above; NaN is refused too.
    EXPECT_DEATH(Image::filled({1u, 1u}, 1.0001), "precondition");
    EXPECT_DEATH(Image::filled({1u, 1u}, std::nan("")), "precondition");
    // The image is one pixel wide, so 0 is the only valid x.
    EXPECT_DEATH(Image::filled({1u, 1u}, 0.0).at({1u, 0u}), "precondition");
    EXPECT_DEATH(Image::fromFile("/nonexistent/image_1.tif"), "precondition");
    // A blur kernel needs a middle pixel, so the even size 4 is refused.
    EXPECT_DEATH(gaussianBlur(Image::filled({4u, 4u}, 0.0), 4, 1.0), "precondition");
    // A corner may lie on the far edge, here x = 4, but not beyond it.
    EXPECT_DEATH(crop(Image::filled({4u, 4u}, 0.0), {5u, 0u}, {0u, 0u}), "precondition");
    // Padding cannot shrink: the target is higher than the source, 5 against 4, but narrower, 3
    // against 4, and one side too small is enough.
    EXPECT_DEATH(padToSize(Image::filled({4u, 4u}, 0.0), Image::filled({3u, 5u}, 0.0), BorderMode::Constant),
                 "precondition");
    EXPECT_DEATH(minMax(Image()), "precondition");
}

TEST(Image, copiesAreDeepAndMatConstructionShares)
{
    // An Image built from a matrix is a view of its pixels, so the later write through the matrix
    // shows up in it. The values in this test are binary fractions, which floats hold exactly,
    // hence the plain equality checks.
    cv::Mat shared(2, 2, CV_32F, cv::Scalar(0.25));
    Image view(shared);
    shared.at<float>(0, 0) = 0.75f;
    EXPECT_EQ(view.at({0u, 0u}), 0.75);

    Image copy = view;
    copy.set({0u, 0u}, 0.125f);
    EXPECT_EQ(view.at({0u, 0u}), 0.75);

    // Assignment to an existing Image must copy the pixels just as construction does: the write to
    // the assigned image leaves 0.25 in its source.
    Image assigned;
    assigned = copy;
    assigned.set({1u, 1u}, 0.5f);
    EXPECT_EQ(copy.at({1u, 1u}), 0.25);

    Image moved = std::move(assigned);
    EXPECT_EQ(moved.at({1u, 1u}), 0.5);

    moved /= 2.0;
    EXPECT_EQ(moved.at({1u, 1u}), 0.25);
    EXPECT_EQ(moved.type(), CV_32F);
}

TEST(Image, decodesSixteenAndEightBitToTheSixteenBitScale)
{
    const Image sixteen = Image::fromEncodedData(encode(cv::Mat(2, 3, CV_16U, cv::Scalar(65535)), ".png"));
    ASSERT_EQ(sixteen.size(), (SizePoint{3u, 2u}));
    EXPECT_EQ(sixteen.type(), CV_32F);
    EXPECT_FLOAT_EQ(static_cast<float>(sixteen.at({2u, 1u})), 1.0f);

    // Both depths are divided by 65535, so a full 8-bit pixel becomes 255 / 65535, about 0.0039,
    // and not 1. Code that mixes the two depths has to expect this.
    const Image eight = Image::fromEncodedData(encode(cv::Mat(2, 2, CV_8U, cv::Scalar(255)), ".png"));
    EXPECT_FLOAT_EQ(static_cast<float>(eight.at({0u, 0u})), static_cast<float>(255.0 / 65535.0));

    // Bytes that no decoder recognises, and no bytes at all, give an empty image instead of an
    // exception or the end of the process.
    EXPECT_TRUE(Image::fromEncodedData({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}).mat().empty());
    EXPECT_TRUE(Image::fromEncodedData({}).mat().empty());
}

TEST(Image, onlyTiffAndPngAreDecodedAndARefusedHeaderGivesAnEmptyImage)
{
    // Formats other than TIFF and PNG are left alone: a BMP declaring a width above OpenCV's
    // limit makes its decoder throw, a damaged DICOM header makes GDCM abort.
    auto bmp = encode(cv::Mat(2, 2, CV_8U, cv::Scalar(7)), ".bmp");
    // The width is a four-byte field at offset 18 of a BMP, followed by the height up to byte 26.
    // The size check keeps the overwrite below inside the buffer.
    ASSERT_GT(bmp.size(), 26u);
    // 2^21 is twice OpenCV's default width limit of 2^20.
    const std::uint32_t width = 1u << 21;
    std::memcpy(bmp.data() + 18, &width, sizeof width);
    // The input on which the fuzzer found GDCM's abort: a preamble, then "DICM" at byte 128.
    const std::vector<unsigned char> preamble{
        0x00, 0x15, 0x9c, 0x18, 0x20, 0x1c, 0xa4, 0x1f, 0x28, 0x23, 0xac, 0x26, 0x30, 0x2a, 0xb4,
        0x2d, 0x38, 0x31, 0xbc, 0x34, 0x08, 0x07, 0x8c, 0x0a, 0x10, 0x0e, 0x94, 0x11, 0x18, 0x15,
        0x9c, 0x18, 0x20, 0x1c, 0xa4, 0x1f, 0x28, 0x23, 0xac, 0x26, 0x30};
    std::vector<char> dicom(preamble.begin(), preamble.end());
    // The resize keeps the preamble's bytes and fills up to 128, so that the marker appended next
    // starts exactly at byte 128, where a DICOM file has it.
    dicom.resize(128, static_cast<char>(0x8f));
    dicom.insert(dicom.end(), {'D', 'I', 'C', 'M'});
    auto jpeg = encode(cv::Mat(2, 2, CV_8U, cv::Scalar(7)), ".jpg");
    // A PNG whose header the decoder refuses (its chunk CRC broken).
    auto png = encode(cv::Mat(2, 2, CV_8U, cv::Scalar(7)), ".png");
    // The signature takes 8 bytes, the header chunk's length and type 4 each and its data 13, so
    // byte 29 is the first of the checksum. Flipping bits there leaves the signature intact: the
    // data still looks like a PNG and reaches the decoder.
    png[29] = static_cast<char>(png[29] ^ 0x55);
    for (const std::vector<char>* bytes : {&bmp, &dicom, &jpeg, &png}) {
        Image image;
        EXPECT_NO_THROW(image = Image::fromEncodedData(*bytes));
        EXPECT_TRUE(image.mat().empty());
    }
}

TEST(Image, readsSixteenBitTiffFilesAndGivesEmptyForUndecodableFiles)
{
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("image_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto tiff = folder / "run_C1_1.tif";
    cv::Mat samples(1, 2, CV_16U);
    samples.at<std::uint16_t>(0, 0) = 0;
    // 13107 is a fifth of 65535, so the pixel must read as 0.2.
    samples.at<std::uint16_t>(0, 1) = 13107;
    ASSERT_TRUE(cv::imwrite(tiff.string(), samples));
    // This file exists but holds no image, which gives an empty result; a path that does not exist
    // ends the process, as the death test shows.
    const auto broken = folder / "broken_1.tif";
    std::FILE* file = std::fopen(broken.string().c_str(), "wb");
    std::fputs("garbage", file);
    std::fclose(file);

    const Image image = Image::fromFile(tiff);
    EXPECT_EQ(image.size(), (SizePoint{2u, 1u}));
    EXPECT_FLOAT_EQ(static_cast<float>(image.at({1u, 0u})), 0.2f);
    EXPECT_TRUE(Image::fromFile(broken).mat().empty());
    std::filesystem::remove_all(folder);
}

TEST(PixelOperations, thresholdsAndPointwiseMaps)
{
    const Image a = fromRows({{0.25f, 0.5f, 0.75f}, {-0.5f, 0.0f, 1.0f}});

    // The pixel equal to the limit tells the two operations apart: threshold is strict and maps
    // 0.5 to 0, while zeroBelow keeps it.
    const Image above = threshold(a, 0.5);
    EXPECT_EQ(toVector(above), (std::vector<double>{0, 0, 1, 0, 0, 1}));

    const Image kept = zeroBelow(a, 0.5);
    EXPECT_EQ(toVector(kept), (std::vector<double>{0, 0.5, 0.75, 0, 0, 1}));

    EXPECT_EQ(toVector(absolute(a)), (std::vector<double>{0.25, 0.5, 0.75, 0.5, 0.0, 1.0}));
    // Inversion is 1 - v without clamping, so -0.5 becomes 1.5.
    EXPECT_EQ(toVector(invert(a)), (std::vector<double>{0.75, 0.5, 0.25, 1.5, 1.0, 0.0}));
    EXPECT_EQ(toVector(a + a), (std::vector<double>{0.5, 1.0, 1.5, -1.0, 0.0, 2.0}));
    EXPECT_EQ(toVector(subtract(a, a)), (std::vector<double>(6, 0.0)));
    EXPECT_EQ(toVector(multiply(a, a))[2], 0.5625);
    EXPECT_EQ(toVector(divide(a, Image::filled({3u, 2u}, 0.5)))[5], 2.0);
    // The inputs are unchanged.
    EXPECT_EQ(a.at({0u, 1u}), -0.5);
}

TEST(Reductions, sumsMeansAndExtremes)
{
    const Image a = fromRows({{1.0f, 2.0f}, {3.0f, 4.0f}});
    // The ratio is taken between the two sums, 10 / 2 = 5; summing the ratios pixel by pixel would
    // give 20. A denominator that sums to zero gives 0 rather than infinity.
    EXPECT_EQ(sumRatio(a, Image::filled({2u, 2u}, 0.5)), 5.0);
    EXPECT_EQ(sumRatio(a, Image::filled({2u, 2u}, 0.0)), 0.0);
    EXPECT_EQ(mean(a), 2.5);
    EXPECT_EQ(minMax(a), (std::pair<double, double>{1.0, 4.0}));
}

TEST(Reductions, maxLocationTakesTheFirstInRowMajorOrderAndHonoursTheLimit)
{
    // The maximum occurs twice. (5, 1) wins over (2, 3) because its row comes first, although its
    // column is larger.
    Image a = Image::filled({6u, 4u}, 0.0);
    a.set({5u, 1u}, 0.9f);
    a.set({2u, 3u}, 0.9f);
    a.set({1u, 0u}, 0.5f);

    const PixelValue whole = maxLocation(a);
    EXPECT_EQ(whole.x, 5);
    EXPECT_EQ(whole.y, 1);
    EXPECT_FLOAT_EQ(whole.value, 0.9f);

    // The limit is a size counted from the upper left corner: columns 0 to 2 and rows 0 to 1
    // remain. Both 0.9 pixels lie outside, which leaves 0.5 at (1, 0).
    const PixelValue limited = maxLocation(a, SizePoint{3u, 2u});
    EXPECT_EQ(limited.x, 1);
    EXPECT_EQ(limited.y, 0);

    // A limit wider than the image, 7 against 6, is reported by OpenCV's exception and does not
    // end the process as a broken precondition does.
    EXPECT_THROW(maxLocation(a, SizePoint{7u, 2u}), cv::Exception);
}

TEST(Thresholds, otsuSplitsTwoLevels)
{
    const Image a = fromRows({{0.1f, 0.1f, 0.8f, 0.8f}});
    const auto [mask, level] = otsuThreshold(a);
    EXPECT_EQ(mask.type(), 0);
    EXPECT_EQ(mask.mat().at<std::uint8_t>(0, 0), 0);
    EXPECT_EQ(mask.mat().at<std::uint8_t>(0, 3), 255);
    // 8-bit levels 26 and 204: the threshold lies between them.
    EXPECT_GE(level, 26.0 / 255.0);
    // The upper bound is strict because a mask pixel is set only above the level: at 204 / 255 the
    // bright pixels would be lost. The lower bound may be reached, since 26 itself then stays
    // dark.
    EXPECT_LT(level, 204.0 / 255.0);
}

TEST(Thresholds, multiOtsuOfThreeEqualClasses)
{
    // In 8 bits the classes are 0, 128 (127.5 rounded to even) and 255. A threshold belongs to the
    // class below it, so any level from 0 to 127 separates the first two equally well, and the
    // lowest, 0, is expected; likewise 128 for the upper pair.
    const Image a = fromRows({{0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f}});
    const auto [low, high] = multiOtsuThresholds(a);
    EXPECT_DOUBLE_EQ(low, 0.0);
    EXPECT_DOUBLE_EQ(high, 128.0 / 255.0);

    // With a single level there is nothing to separate, and both thresholds are 0.
    EXPECT_EQ(multiOtsuThresholds(Image::filled({3u, 3u}, 0.5)), (std::pair<double, double>{0.0, 0.0}));
}

TEST(Filters, morphologyUsesAnEllipseOfTheRadius)
{
    Image a = Image::filled({5u, 5u}, 0.0);
    a.set({2u, 2u}, 1.0f);
    const Image dilated = dilate(a, 1);
    // The 3 x 3 ellipse is a cross.
    EXPECT_EQ(toVector(dilated),
              (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    // Erosion keeps a pixel only if the whole cross around it is set. Within the dilated cross
    // that holds for the centre alone, so the single pixel comes back.
    EXPECT_EQ(toVector(erode(dilated, 1)), toVector(a));
}

TEST(Filters, blurKeepsTheSizeAndHighPassSpansTheInputRange)
{
    // The two odd pixels fix the input's range to 0.1 and 0.8, which the high-pass result is
    // expected to span again.
    Image a = Image::filled({9u, 7u}, 0.2);
    a.set({4u, 3u}, 0.8f);
    a.set({0u, 0u}, 0.1f);
    const Image blurred = gaussianBlur(a, 5, 1.0);
    EXPECT_EQ(blurred.size(), a.size());
    EXPECT_LT(blurred.at({4u, 3u}), 0.8);

    const auto [lo, hi] = minMax(highPass(a, 1.0, 0.9));
    EXPECT_FLOAT_EQ(static_cast<float>(lo), 0.1f);
    EXPECT_FLOAT_EQ(static_cast<float>(hi), 0.8f);

    // A flat image has no range to stretch; every pixel becomes the lower of the two limits, 0.25,
    // with no division by zero.
    EXPECT_EQ(toVector(normalize(Image::filled({2u, 2u}, 0.3), 1.0, 0.25)), (std::vector<double>(4, 0.25)));
}

TEST(Filters, correlationIsNotFlippedAndFixedPointClampsNegativeResponses)
{
    // The one bright pixel sits at x = 2, so the kernel sees it from x = 1 under its right tap,
    // giving -0.5, and from x = 3 under its left tap, giving 0.5.
    Image a = Image::filled({5u, 1u}, 0.0);
    a.set({2u, 0u}, 0.5f);
    const Image kernel = fromRows({{1.0f, 0.0f, -1.0f}});

    // out(x) = a(x - 1) - a(x + 1): a convolution would give the opposite signs.
    const Image response = filter2D(a, kernel);
    EXPECT_EQ(toVector(response), (std::vector<double>{0, -0.5, 0, 0.5, 0}));

    const Image fixed = filter2DFixedPoint(a, kernel);
    // The response here is -0.5, which an unsigned level cannot hold, so it saturates at 0.
    EXPECT_EQ(fixed.at({1u, 0u}), 0.0);
    // 0.5 is stored as the 16-bit level 32768.
    EXPECT_FLOAT_EQ(static_cast<float>(fixed.at({3u, 0u})), static_cast<float>(32768.0 / 65535.0));
    EXPECT_EQ(fixed.type(), CV_32F);
}

TEST(Geometry, sizesOfTheGeometricOperations)
{
    const Image five = Image::filled({5u, 5u}, 0.5);
    // 5 * 0.5 = 2.5 pixels become 2, not 3.
    EXPECT_EQ(resize(five, 0.5).size(), (SizePoint{2u, 2u}));
    EXPECT_EQ(transpose(Image::filled({3u, 2u}, 0.0)).size(), (SizePoint{2u, 3u}));

    // The second image only has to supply the target size 7 x 6. The source stays in the upper
    // left corner, so (4, 4) is still its last pixel, while column 6 and row 5 are new.
    const Image padded = padToSize(five, Image::filled({7u, 6u}, 0.0), BorderMode::Constant);
    EXPECT_EQ(padded.size(), (SizePoint{7u, 6u}));
    EXPECT_EQ(padded.at({4u, 4u}), 0.5);
    EXPECT_EQ(padded.at({6u, 0u}), 0.0);
    EXPECT_EQ(padded.at({0u, 5u}), 0.0);
    EXPECT_EQ(padToSize(five, Image::filled({7u, 6u}, 0.0), BorderMode::Replicate).at({6u, 5u}), 0.5);

    // The widths come in the order top, bottom, left, right: 3 + 2 + 4 = 9 columns and 1 + 2 + 2 =
    // 5 rows, with the source's first pixel at (3, 1).
    const Image framed = pad(Image::filled({2u, 2u}, 0.0), 1, 2, 3, 4, 0.75);
    EXPECT_EQ(framed.size(), (SizePoint{9u, 5u}));
    EXPECT_EQ(framed.at({0u, 0u}), 0.75);
    EXPECT_EQ(framed.at({3u, 1u}), 0.0);

    EXPECT_EQ(borderModeFromNumber(4), BorderMode::Reflect101);
    // Numbers that stand for no supported mode fall back to Constant.
    EXPECT_EQ(borderModeFromNumber(9), BorderMode::Constant);
    EXPECT_EQ(borderModeFromNumber(-1), BorderMode::Constant);
}

TEST(Geometry, cropTakesTheRectangleBetweenTwoCorners)
{
    Image a = Image::filled({5u, 4u}, 0.0);
    a.set({1u, 1u}, 0.25f);
    a.set({3u, 2u}, 0.75f);
    // The corners may come in either order. The smaller coordinates are included and the larger
    // ones excluded: columns 1 to 3 and rows 1 to 2 remain, and (3, 2) moves to (2, 1).
    const Image cropped = crop(a, {4u, 1u}, {1u, 3u});
    EXPECT_EQ(cropped.size(), (SizePoint{3u, 2u}));
    EXPECT_EQ(cropped.at({0u, 0u}), 0.25);
    EXPECT_EQ(cropped.at({2u, 1u}), 0.75);
    // Corners with the same x enclose no column, which gives an empty image and is not a broken
    // precondition.
    EXPECT_TRUE(crop(a, {2u, 2u}, {2u, 4u}).mat().empty());
    EXPECT_EQ(crop(a, {0u, 0u}, {5u, 4u}).size(), a.size());
}

TEST(Geometry, rotate90MapsResultPixelToSourceColumnWidthMinusRow)
{
    // Source 3 wide, 2 high, every pixel distinct.
    const Image a = fromRows({{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}});
    // Column 0 of the source, 0.1 and 0.4, would belong to row 3 and drops out of the result.
    const Image rotated = rotate90(a);
    ASSERT_EQ(rotated.size(), (SizePoint{2u, 3u}));
    // Row j of the result is source column W - j = 3 - j; column 3 lies outside, so row 0 is 0.
    EXPECT_EQ(toVector(rotated), (std::vector<double>{0.0, 0.0, 0.3f, 0.6f, 0.2f, 0.5f}));

    const Image flipped = flipHorizontal(a);
    EXPECT_EQ(toVector(flipped), (std::vector<double>{0.3f, 0.2f, 0.1f, 0.6f, 0.5f, 0.4f}));
}

namespace {

// The quarter turn as an interpolated warp about the centre of an S x S canvas, S the longer
// side, cut to where the source lands: the definition rotate90 must reproduce exactly.
cv::Mat warpedQuarterTurn(const cv::Mat& source)
{
    const int side = std::max(source.cols, source.rows);
    // Turning about S / 2 rather than the middle pixel (S - 1) / 2 sends source pixel (x, y) to
    // column y, row S - x. Column 0 thus lands on row S, just outside the canvas, and the first
    // row of the cut stays empty.
    const float centre = static_cast<float>(side) / 2.0f;
    const cv::Mat rotation = cv::getRotationMatrix2D(cv::Point2f(centre, centre), 90.0, 1.0);
    cv::Mat canvas;
    cv::warpAffine(source, canvas, rotation, cv::Size(side, side), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar(0));
    // The cut starts at row S - W and is H wide and W high. The clone packs its rows without gaps,
    // which the byte comparisons of the tests need.
    return canvas(cv::Rect(0, side - source.cols, source.rows, source.cols)).clone();
}

} // namespace

TEST(Geometry, rotate90GivesThePixelsOfTheInterpolatedWarpOnEveryShape)
{
    struct Shape {
        int width;
        int height;
        int type;
    };
    // Square, wide, high, odd and even sides, a single row or column; the chip mask's size.
    const Shape shapes[] = {{1, 1, CV_32F},   {1, 6, CV_32F},   {6, 1, CV_32F},     {2, 3, CV_32F},
                            {7, 7, CV_32F},   {8, 8, CV_8U},    {31, 17, CV_64F},   {17, 31, CV_32F},
                            {64, 9, CV_16U},  {9, 64, CV_32F},  {2059, 3100, CV_32F}, {3101, 2058, CV_32F}};
    cv::RNG random(11);
    for (const Shape& shape : shapes) {
        cv::Mat source(shape.height, shape.width, shape.type);
        // The upper end is exclusive, so 256 and 65536 cover every 8-bit and 16-bit level.
        random.fill(source, cv::RNG::UNIFORM, 0, shape.type == CV_8U ? 256 : (shape.type == CV_16U ? 65536 : 1));
        const cv::Mat expected = warpedQuarterTurn(source);
        const cv::Mat actual = rotate90(Image(source)).mat();
        ASSERT_EQ(actual.size(), expected.size()) << shape.width << " x " << shape.height;
        ASSERT_EQ(actual.type(), expected.type());
        const std::size_t bytes = expected.total() * expected.elemSize();
        // The comparison runs over one block of bytes, so the result has to be continuous before
        // memcmp may read it.
        EXPECT_TRUE(actual.isContinuous() && std::memcmp(actual.data, expected.data, bytes) == 0)
            << shape.width << " x " << shape.height;
    }
}

TEST(Geometry, orientIntoWritesTheTurnedAndMirroredPixelsIntoAViewAndNothingAroundIt)
{
    struct Shape {
        int width;
        int height;
        int type;
    };
    // A single pixel, row or column, odd and even sides, and sides longer than a band of rows.
    const Shape shapes[] = {{1, 1, CV_32F},  {1, 6, CV_32F},   {6, 1, CV_32F},  {2, 3, CV_32F},
                            {31, 17, CV_8U}, {17, 70, CV_32F}, {70, 33, CV_32F}};
    cv::RNG random(17);
    for (const Shape& shape : shapes) {
        cv::Mat source(shape.height, shape.width, shape.type);
        random.fill(source, cv::RNG::UNIFORM, 0, shape.type == CV_8U ? 256 : 1);
        for (const bool turned : {false, true}) {
            for (const bool mirrored : {false, true}) {
                // The turn comes first and the mirroring second; the other order would give a
                // different image.
                cv::Mat expected = turned ? warpedQuarterTurn(source) : source.clone();
                if (mirrored) {
                    cv::flip(expected.clone(), expected, 1);
                }
                // The target sits in a larger canvas with 1 row above, 2 below, 2 columns to the
                // left and 3 to the right, so that writes outside the view show.
                cv::Mat outer(expected.rows + 3, expected.cols + 5, shape.type);
                random.fill(outer, cv::RNG::UNIFORM, 0, 1);
                const cv::Rect place(2, 1, expected.cols, expected.rows);
                // The clone is taken after the random fill: the surroundings agree, and only the
                // target's rectangle is replaced by the expected pixels.
                cv::Mat expectedOuter = outer.clone();
                expected.copyTo(expectedOuter(place));

                Image view(outer(place));
                orientInto(Image(source), turned, mirrored, view);
                // The view must still point into the canvas. Had the operation allocated a new
                // matrix for its result, the canvas would never receive the pixels.
                EXPECT_EQ(view.mat().data, outer(place).data);
                const std::size_t bytes = outer.total() * outer.elemSize();
                EXPECT_EQ(std::memcmp(outer.data, expectedOuter.data, bytes), 0)
                    << shape.width << " x " << shape.height << " turned " << turned << " mirrored " << mirrored;
            }
        }
    }
}

TEST(Geometry, framedImageIsZeroAroundItsPartAsPadMakesIt)
{
    struct Case {
        SizePoint size;
        SizePoint origin;
        SizePoint part;
    };
    // The whole image, a part at each edge, and rows above, beside and below the part that
    // span several bands of rows.
    const Case cases[] = {{{7, 5}, {0, 0}, {7, 5}},     {{7, 5}, {2, 1}, {3, 2}},    {{7, 5}, {4, 3}, {3, 2}},
                          {{9, 4}, {0, 2}, {9, 2}},     {{40, 150}, {5, 70}, {30, 60}}, {{3387, 2300}, {136, 121}, {3100, 2059}}};
    cv::RNG random(19);
    for (const Case& c : cases) {
        FramedImage framed = framedImage(c.size, c.origin, c.part);
        ASSERT_EQ(framed.whole.size(), c.size);
        ASSERT_EQ(framed.part.size(), c.part);
        ASSERT_EQ(framed.whole.type(), CV_32F);
        // The part is filled only after framedImage has returned, which is how the frame is meant
        // to be used: the zeros around it are already there.
        random.fill(framed.part.mat(), cv::RNG::UNIFORM, 0.0, 1.0);
        // The part owns no pixels of its own; its first one is the whole image's at the origin.
        EXPECT_EQ(framed.part.mat().ptr<float>(0), framed.whole.mat().ptr<float>(static_cast<int>(c.origin.y())) + c.origin.x());
        // The borders are what the part leaves over: size 40 x 150, origin (5, 70) and part 30 x
        // 60 give 70 rows above, 20 below and 5 columns on each side. The clone detaches the part,
        // because pad would otherwise take the pixels around it instead of the constant.
        const Image expected = pad(Image(framed.part.mat().clone()), c.origin.y(), c.size.y() - c.origin.y() - c.part.y(),
                                   c.origin.x(), c.size.x() - c.origin.x() - c.part.x(), 0.0);
        const cv::Mat& whole = framed.whole.mat();
        EXPECT_EQ(std::memcmp(whole.data, expected.mat().data, whole.total() * whole.elemSize()), 0)
            << c.size.x() << " x " << c.size.y() << " at " << c.origin.x() << ", " << c.origin.y();
    }
}

TEST(Geometry, padGivesThePixelsOfOpenCvsConstantBorder)
{
    struct Case {
        int width;
        int height;
        int type;
        int top, bottom, left, right;
        double value;
    };
    // Bands of rows with and without source rows, empty sides, a value that saturates in 8 bits,
    // two channels, and the chamber mask placed in a full-size image.
    const Case cases[] = {{1, 1, CV_32F, 0, 0, 0, 0, 0.0},        {5, 3, CV_8U, 40, 1, 2, 0, 300.0},
                          {70, 100, CV_32F, 33, 65, 0, 9, -2.5},  {9, 64, CV_32FC2, 0, 31, 4, 4, 0.75},
                          {31, 17, CV_64F, 64, 64, 1, 1, 1e-300}, {2059, 3100, CV_32F, 0, 287, 241, 0, 0.0},
                          {3100, 2059, CV_32F, 120, 121, 150, 137, 0.0}};
    cv::RNG random(17);
    for (const Case& c : cases) {
        cv::Mat source(c.height, c.width, c.type);
        random.fill(source, cv::RNG::UNIFORM, 0, 256);
        cv::Mat expected;
        // A scalar made from one number sets the first channel only, so the second channel of the
        // two-channel case is bordered with 0.
        cv::copyMakeBorder(source, expected, c.top, c.bottom, c.left, c.right, cv::BORDER_CONSTANT,
                           cv::Scalar(c.value));
        const cv::Mat actual = pad(Image(source), c.top, c.bottom, c.left, c.right, c.value).mat();
        ASSERT_EQ(actual.size(), expected.size()) << c.width << " x " << c.height;
        ASSERT_EQ(actual.type(), expected.type());
        for (int row = 0; row < expected.rows; ++row) {
            ASSERT_EQ(std::memcmp(actual.ptr(row), expected.ptr(row), expected.cols * expected.elemSize()), 0)
                << c.width << " x " << c.height << ", row " << row;
        }
    }
    // A part of a larger image is bordered with the pixels around it, as OpenCV does.
    cv::Mat whole(40, 30, CV_32F);
    // Values from 1 upwards cannot be mistaken for the constant 0, so a border pixel shows where
    // it came from.
    random.fill(whole, cv::RNG::UNIFORM, 1, 2);
    const cv::Mat part = whole(cv::Rect(5, 5, 10, 10));
    cv::Mat expected;
    cv::copyMakeBorder(part, expected, 3, 3, 3, 3, cv::BORDER_CONSTANT, cv::Scalar(0));
    EXPECT_EQ(cv::norm(pad(Image(part), 3, 3, 3, 3, 0.0).mat(), expected, cv::NORM_INF), 0.0);
    // The part starts at (5, 5) and the border is 3 wide, so its corner is pixel (2, 2) of the
    // whole image.
    EXPECT_EQ(expected.at<float>(0, 0), whole.at<float>(2, 2));
}

TEST(FrequencyDomain, dftPadsToTheOptimalSizeAndInvertsUnscaled)
{
    // 7 columns grow to 8, the next length OpenCV transforms efficiently, while 5 rows already are
    // one. The sum is 35 * 0.5 = 17.5, as the added column is zero.
    const Image a = Image::filled({7u, 5u}, 0.5);
    const Image spectrum = dft(a);
    EXPECT_EQ(spectrum.type(), 13);
    EXPECT_EQ(spectrum.size(), (SizePoint{8u, 5u}));
    // The DC term is the sum of the pixels.
    EXPECT_FLOAT_EQ(spectrum.mat().at<cv::Vec2f>(0, 0)[0], 17.5f);

    const Image back = inverseDft(spectrum);
    EXPECT_EQ(back.type(), CV_32F);
    // Without scaling, the round trip multiplies by the padded pixel count 8 * 5 = 40. Column 7 is
    // padding and returns as 0.
    EXPECT_NEAR(back.at({0u, 0u}), 0.5 * 40, 1e-3);
    EXPECT_NEAR(back.at({7u, 0u}), 0.0, 1e-3);

    // A spectrum times its own conjugate is the squared magnitude, so the imaginary part vanishes.
    const Image product = multiplyConjugate(spectrum, spectrum);
    EXPECT_FLOAT_EQ(product.mat().at<cv::Vec2f>(0, 0)[0], 17.5f * 17.5f);
    EXPECT_FLOAT_EQ(product.mat().at<cv::Vec2f>(0, 0)[1], 0.0f);
}

TEST(FrequencyDomain, phaseCorrelationFindsTheShift)
{
    cv::Mat pattern(32, 32, CV_32F);
    cv::RNG rng(7);
    rng.fill(pattern, cv::RNG::UNIFORM, 0.0, 1.0);
    const Image base(pattern);

    const PhaseShift self = phaseCorrelate(base, base, std::nullopt, false);
    EXPECT_EQ(self.x, 0);
    EXPECT_EQ(self.y, 0);
    EXPECT_NEAR(self.response, 0.0, 1e-2);

    // a(x, y) = base(x - 3, y - 2), circularly.
    cv::Mat shifted(32, 32, CV_32F);
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 32; ++c) {
            // Adding 30 and 29 is subtracting 2 and 3 modulo 32, without a negative operand for
            // the remainder.
            shifted.at<float>(r, c) = pattern.at<float>((r + 30) % 32, (c + 29) % 32);
        }
    }
    const PhaseShift found = phaseCorrelate(Image(shifted), base, std::nullopt, false);
    EXPECT_EQ(found.x, 3);
    EXPECT_EQ(found.y, 2);

    // The opposite shift is negative and reported as 0.
    const PhaseShift opposite = phaseCorrelate(base, Image(shifted), std::nullopt, true);
    EXPECT_EQ(opposite.x, 0);
    EXPECT_EQ(opposite.y, 0);
}

// Large images are blurred in bands of rows side by side; the result must be OpenCV's blur of
// the whole image bit for bit, also near the bands' borders and the image's edges, for a view
// into a larger image (whose rows around it the filter reads) and for a target that is a view.
TEST(Image, blurOfALargeImageInBandsIsOpenCVsBlurOfTheWholeImage)
{
    struct Case {
        int rows, cols, type;
        std::size_t kernel;
        double sigma;
    };
    const Case cases[] = {
        {256, 97, CV_32F, 13, 2.0}, {300, 64, CV_32F, 3, 0.5}, {517, 33, CV_32F, 31, 6.0}, {389, 50, CV_8U, 7, 1.5},
    };
    cv::RNG random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols << ", type " << c.type << ", kernel " << c.kernel);
        cv::Mat parent(c.rows + 40, c.cols + 6, c.type);
        random.fill(parent, cv::RNG::UNIFORM, 0.0, c.type == CV_8U ? 255.0 : 1.0);
        for (const bool view : {false, true}) {
            // The view has 20 parent rows above and below it, more than the 15 that the largest
            // kernel, 31, reaches. The other source is cloned so that no surrounding pixels exist
            // and its edges are reflected.
            const cv::Mat source = view ? parent(cv::Rect(3, 20, c.cols, c.rows)) : parent(cv::Rect(0, 0, c.cols, c.rows)).clone();
            cv::Mat expected;
            const int k = static_cast<int>(c.kernel);
            cv::GaussianBlur(source, expected, cv::Size(k, k), c.sigma, c.sigma, cv::BORDER_REFLECT_101);

            const Image blurred = gaussianBlur(Image(source), c.kernel, c.sigma);
            EXPECT_EQ(cv::norm(blurred.mat(), expected, cv::NORM_INF), 0.0) << "view " << view;

            // The target leaves a one-pixel rim of 9s, and the rows above and below it must still
            // hold them after the blur.
            cv::Mat canvas(c.rows + 2, c.cols + 2, c.type, cv::Scalar(9));
            Image into(canvas(cv::Rect(1, 1, c.cols, c.rows)));
            gaussianBlurInto(Image(source), c.kernel, c.sigma, into);
            EXPECT_EQ(cv::norm(into.mat(), expected, cv::NORM_INF), 0.0) << "view " << view;
            EXPECT_EQ(cv::countNonZero(canvas.row(0) != 9), 0);
            EXPECT_EQ(cv::countNonZero(canvas.row(c.rows + 1) != 9), 0);
        }
    }
}

// The 8-bit image the Otsu thresholds are found on is converted in bands of rows side by
// side: threshold and mask are OpenCV's on the whole image's conversion, the last band short.
TEST(Image, otsuThresholdOfALargeImageIsOpenCVsOnTheWholeConversion)
{
    cv::Mat pixels(389, 211, CV_32F);
    // The normal distribution reaches below 0, so the conversion to 8 bits also has to saturate.
    cv::RNG(3).fill(pixels, cv::RNG::NORMAL, 0.4, 0.15);
    cv::Mat eightBit;
    pixels.convertTo(eightBit, CV_8U, 255.0);
    cv::Mat expectedMask;
    // With the Otsu flag the given threshold 0 is ignored and the one found is returned in 8-bit
    // levels, hence the division by 255 before comparing.
    const double expected = cv::threshold(eightBit, expectedMask, 0.0, 255.0, cv::THRESH_BINARY | cv::THRESH_OTSU);

    const auto [mask, level] = otsuThreshold(Image(pixels));
    EXPECT_EQ(level, expected / 255.0);
    EXPECT_EQ(cv::norm(mask.mat(), expectedMask, cv::NORM_INF), 0.0);
}
