// Seeds of the chamber image decoding: small grey gradients encoded as 8- and 16-bit TIFF
// (plain and compressed), PNG and BMP, a colour TIFF and a one-pixel image.

#include "SeedFolder.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace {

cv::Mat gradient(int rows, int cols, int type, double step)
{
    cv::Mat image(rows, cols, type);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            // The level grows by one step per column and two per row. In a 12 x 16 image the last
            // pixel is at 15 + 2 * 11 = 37 steps: 33300 for step 900 and 148 for step 4, so
            // neither type saturates.
            const double level = step * (x + 2 * y);
            // at<> must match the element size, so callers pass one-channel 8- or 16-bit types
            // only; any depth other than CV_16U is written as bytes.
            if (image.depth() == CV_16U) {
                image.at<std::uint16_t>(y, x) = cv::saturate_cast<std::uint16_t>(level);
            } else {
                image.at<std::uint8_t>(y, x) = cv::saturate_cast<std::uint8_t>(level);
            }
        }
    }
    return image;
}

std::vector<unsigned char> encoded(const std::string& extension, const cv::Mat& image,
                                   const std::vector<int>& parameters = {})
{
    std::vector<unsigned char> bytes;
    cv::imencode(extension, image, bytes, parameters);
    return bytes;
}

} // namespace

VEXOR_FUZZ_SEEDS(chamber_image)
{
    const cv::Mat grey16 = gradient(12, 16, CV_16UC1, 900.0);
    const cv::Mat grey8 = gradient(12, 16, CV_8UC1, 4.0);
    seeds.add("grey16.tif", encoded(".tif", grey16, {cv::IMWRITE_TIFF_COMPRESSION, 1}));
    seeds.add("grey16-lzw.tif", encoded(".tif", grey16, {cv::IMWRITE_TIFF_COMPRESSION, 5}));
    seeds.add("grey8.tif", encoded(".tif", grey8, {cv::IMWRITE_TIFF_COMPRESSION, 1}));
    seeds.add("grey16.png", encoded(".png", grey16));
    seeds.add("grey8.bmp", encoded(".bmp", grey8));
    cv::Mat colour;
    // merge needs planes of equal size and depth; the last pixel becomes 148, 74, 49 in blue,
    // green, red order.
    cv::merge(std::vector<cv::Mat>{grey8, grey8 / 2, grey8 / 3}, colour);
    seeds.add("colour.tif", encoded(".tif", colour, {cv::IMWRITE_TIFF_COMPRESSION, 1}));
    // With x = y = 0 the level is 0, so the only pixel is black whatever the step.
    seeds.add("pixel.tif", encoded(".tif", gradient(1, 1, CV_16UC1, 1.0), {cv::IMWRITE_TIFF_COMPRESSION, 1}));
}
