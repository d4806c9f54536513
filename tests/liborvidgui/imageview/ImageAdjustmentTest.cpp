/*
 * Checks the chain from a picture to its automatic contrast: a normalized 256-bin histogram, the
 * low and high levels read from it, and the contrast and brightness that stretch these levels to 0
 * and 255. The manual mapping, level times contrast plus brightness, is checked on its own with
 * rounding and clamping. Inputs are one-row pictures, so the x position alone identifies a pixel
 * and the expected numbers can be worked out by hand. Several cases run in more than one pixel
 * format, since the result must not depend on how the grey is stored.
 */
#include "liborvidgui/imageview/ImageAdjustment.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vostra::LibOrvidGui {
namespace {

// A one-row grey picture of the given levels.
QImage greyRow(const std::vector<int>& levels, QImage::Format format = QImage::Format_Grayscale8)
{
    // The pixels are written in RGB32 because setPixel takes a colour there; in an indexed format
    // it would take a colour table index. The conversion to the wanted format comes last.
    QImage image(static_cast<int>(levels.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x) {
        const int level = levels[static_cast<std::size_t>(x)];
        image.setPixel(x, 0, qRgb(level, level, level));
    }
    return image.convertToFormat(format);
}

std::vector<int> repeated(std::vector<std::pair<int, int>> countsAndLevels)
{
    // For example {{1, 5}, {10, 20}} gives eleven levels: one 5 followed by ten 20s. The positions
    // checked in the tests follow from this order.
    std::vector<int> levels;
    for (const auto& [count, level] : countsAndLevels) {
        levels.insert(levels.end(), static_cast<std::size_t>(count), level);
    }
    return levels;
}

int level(const QImage& image, int x)
{
    return qBlue(image.pixel(x, 0));
}

TEST(ImageAdjustment, HistogramCountsTheGreyLevelOfEveryPixelInAnyFormat)
{
    for (const QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_RGB32, QImage::Format_Indexed8}) {
        // Two of the four pixels are 0, hence a share of 0.5; 10 and 255 occur once each, hence
        // 0.25.
        const Histogram histogram = normalizedHistogram(greyRow({0, 0, 10, 255}, format));
        ASSERT_EQ(histogram.size(), 256U);
        EXPECT_FLOAT_EQ(histogram[0], 0.5F) << format;
        EXPECT_FLOAT_EQ(histogram[10], 0.25F) << format;
        EXPECT_FLOAT_EQ(histogram[255], 0.25F) << format;
        EXPECT_FLOAT_EQ(histogram[1], 0.0F) << format;
    }
    // A colour pixel counts by its blue component.
    QImage colour(1, 1, QImage::Format_RGB32);
    colour.setPixel(0, 0, qRgb(200, 100, 7));
    EXPECT_FLOAT_EQ(normalizedHistogram(colour)[7], 1.0F);
    // A null picture has no pixels to divide by, and still yields the full 256 bins, all zero.
    EXPECT_EQ(normalizedHistogram(QImage()), Histogram(256, 0.0F));
}

TEST(ImageAdjustment, AutoLevelsAreWhereTheRunningShareExceedsOneAndNinetyNinePercent)
{
    struct Case {
        std::vector<std::pair<int, int>> countsAndLevels;
        int low;
        int high;
    };
    // In the first row 1 of 201 pixels is about 0.5 %, and 11 of 201 about 5.5 %, so low is 20;
    // the share reaches 95 % at 100 and passes 99 % only at 200. In the fourth row the share jumps
    // from 0.1 % to 99.1 % at 60, so both levels fall into that bin.
    const std::vector<Case> cases{
        {{{1, 5}, {10, 20}, {180, 100}, {10, 200}}, 20, 200}, // 0.5 % at 5 does not reach 1 %
        {{{50, 3}, {50, 250}}, 3, 250},
        {{{7, 128}}, 128, 128},                          // one grey level
        {{{1, 0}, {990, 60}, {9, 255}}, 60, 60},         // 99 % in one bin
        {{{3, 0}, {97, 60}}, 0, 60},
    };
    for (const Case& c : cases) {
        const AutoLevels levels = autoLevels(normalizedHistogram(greyRow(repeated(c.countsAndLevels))));
        EXPECT_EQ(levels.low, c.low) << c.countsAndLevels.size();
        EXPECT_EQ(levels.high, c.high) << c.countsAndLevels.size();
    }
    // No bin of an empty histogram takes the running share over a threshold, so both levels end at
    // 256, one past the last bin.
    const AutoLevels none = autoLevels(Histogram(256, 0.0F));
    EXPECT_EQ(none.low, 256);
    EXPECT_EQ(none.high, 256);
}

TEST(ImageAdjustment, AutoAdjustStretchesTheLevelsBetweenLowAndHigh)
{
    // Levels 20 (low) and 200 (high); 5 lies below low.
    const QImage picture = greyRow(repeated({{1, 5}, {10, 20}, {180, 100}, {10, 200}}));
    for (const QImage& input : {picture, picture.convertToFormat(QImage::Format_RGB32)}) {
        const AutoAdjustment adjusted = autoAdjustImage(input);
        // Contrast is 255 / (200 - 20), and brightness is minus contrast times low, which moves
        // level 20 to 0.
        EXPECT_DOUBLE_EQ(adjusted.contrast, 255.0 / 180.0);
        EXPECT_DOUBLE_EQ(adjusted.brightness, -255.0 / 180.0 * 20.0);
        EXPECT_EQ(level(adjusted.image, 0), 0);     // 5, clamped to low
        EXPECT_EQ(level(adjusted.image, 1), 0);     // 20
        EXPECT_EQ(level(adjusted.image, 11), 113);  // 100: 80 / 180 x 255 = 113.3
        EXPECT_EQ(level(adjusted.image, 200), 255); // 200
        EXPECT_EQ(adjusted.image.size(), input.size());
    }
}

TEST(ImageAdjustment, AutoAdjustOfOneGreyLevelLeavesThePictureUnchanged)
{
    // Low and high are both 77 here, so a stretch would divide by a span of zero. The neutral
    // values 1 and 0 are expected instead.
    const QImage flat = greyRow({77, 77, 77});
    const AutoAdjustment adjusted = autoAdjustImage(flat);
    EXPECT_EQ(adjusted.contrast, 1.0);
    EXPECT_EQ(adjusted.brightness, 0.0);
    EXPECT_EQ(level(adjusted.image, 1), 77);
}

TEST(ImageAdjustment, ContrastAndBrightnessMapEachLevelToTheNearestIntegerWithinRange)
{
    struct Case {
        double contrast;
        double brightness;
        int in;
        int out;
    };
    const std::vector<Case> cases{
        {1.6, 0.0, 100, 160},   {1.6, 0.0, 200, 255}, // saturates
        {0.625, 10.0, 101, 73}, // 73.125
        {1.0, -10.0, 5, 0},     {1.0, 10.0, 250, 255}, {1.0, 0.0, 37, 37},
        {255.0 / 180.0, -255.0 / 180.0 * 20.0, 100, 113}, // 113.33
    };
    for (const Case& c : cases) {
        const QImage grey = greyRow({c.in});
        for (const QImage& input : {grey, grey.convertToFormat(QImage::Format_RGB32),
                                    grey.convertToFormat(QImage::Format_Indexed8)}) {
            const QImage out = adjustContrastBrightness(input, c.contrast, c.brightness);
            // The product is shifted before clamping: 0.625 x 101 + 10 = 73.125 gives 73, and 5 -
            // 10 = -5 gives 0.
            EXPECT_EQ(qGray(out.pixel(0, 0)), c.out) << c.contrast << " " << c.brightness << " " << c.in << " format "
                                                     << input.format();
            // Equal red and blue show that the output is still grey, whatever format went in.
            EXPECT_EQ(qRed(out.pixel(0, 0)), qBlue(out.pixel(0, 0)));
        }
    }
}

TEST(ImageAdjustment, ContrastOfAColourPictureActsOnEachComponent)
{
    QImage colour(1, 1, QImage::Format_RGB32);
    colour.setPixel(0, 0, qRgb(10, 100, 200));
    const QImage out = adjustContrastBrightness(colour, 2.0, 0.0);
    // The components are scaled separately: 10 and 100 double, while 200 x 2 = 400 stops at 255
    // without affecting the others.
    EXPECT_EQ(out.pixel(0, 0), qRgb(20, 200, 255));
    EXPECT_TRUE(adjustContrastBrightness(QImage(), 2.0, 0.0).isNull());
}

} // namespace
} // namespace Vostra::LibOrvidGui
