#pragma once
// The image value type of the analysis: one owned OpenCV matrix.
//
// Conventions of the analysis images: single-channel 32-bit float (CV_32F) with 1.0 the
// 16-bit full scale; complex images (DFT results) are CV_32FC2, real part first.
// Coordinates and sizes are SizePoints with x the column and y the row.

#include "libutils/Contract.h"
#include "libutils/Point.h"

#include <opencv2/core.hpp>

#include <filesystem>
#include <memory>
#include <vector>

namespace Vostra::LibImageProcessing {

using LibUtils::SizePoint;

class Image {
public:
    // An empty 0 x 0 matrix.
    Image();
    // Shares the pixels of `mat` (OpenCV reference counting), no copy.
    explicit Image(const cv::Mat& mat);
    // Copies clone the pixels; copying a moved-from Image gives a moved-from Image.
    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    ~Image();

    // A CV_32F image of the given size with every pixel `value`; 0 <= value <= 1.
    static Image filled(const SizePoint& size, double value);
    // Reads an image file at its stored depth as grey levels, scaled to floats by 1/65535.
    // The file must exist; a file that is no TIFF or PNG, or that cannot be decoded, gives an
    // empty Image.
    static Image fromFile(const std::filesystem::path& path);
    // The same for encoded image bytes held in memory.
    static Image fromEncodedData(const std::vector<char>& bytes);

    // Inline, as are the pixel accessors: the droplet checks call them for every pixel.
    cv::Mat& mat()
    {
        VEXOR_EXPECTS(m_mat != nullptr);
        return *m_mat;
    }
    const cv::Mat& mat() const
    {
        VEXOR_EXPECTS(m_mat != nullptr);
        return *m_mat;
    }

    std::size_t width() const { return static_cast<std::size_t>(mat().cols); }
    std::size_t height() const { return static_cast<std::size_t>(mat().rows); }
    SizePoint size() const { return {width(), height()}; }
    int type() const { return mat().type(); }

    // The float pixel at {x, y}; the point must lie within the image.
    double at(const SizePoint& p) const
    {
        VEXOR_EXPECTS(p.x() < width() && p.y() < height());
        return static_cast<double>(mat().at<float>(static_cast<int>(p.y()), static_cast<int>(p.x())));
    }
    void set(const SizePoint& p, float value)
    {
        VEXOR_EXPECTS(p.x() < width() && p.y() < height());
        mat().at<float>(static_cast<int>(p.y()), static_cast<int>(p.x())) = value;
    }

    // Multiplies every pixel by 1 / d, type kept.
    Image& operator/=(double d);

private:
    std::unique_ptr<cv::Mat> m_mat;
};

} // namespace Vostra::LibImageProcessing
