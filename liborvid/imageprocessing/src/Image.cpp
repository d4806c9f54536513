#include "imageprocessing/Image.h"

#include "CvConversions.h"

#include "libutils/Contract.h"

#include <opencv2/imgcodecs.hpp>

#include <cmath>

namespace Vostra::LibImageProcessing {

namespace {

constexpr double kSixteenBitScale = 1.0 / 65535.0;

// Grey levels at their stored depth, as analysis floats; an empty matrix stays empty.
Image toAnalysisScale(const cv::Mat& decoded)
{
    cv::Mat result;
    if (!decoded.empty()) {
        decoded.convertTo(result, CV_32F, kSixteenBitScale);
    }
    return Image(result);
}

} // namespace

Image::Image() : m_mat(std::make_unique<cv::Mat>()) {}

Image::Image(const cv::Mat& mat) : m_mat(std::make_unique<cv::Mat>(mat)) {}

Image::Image(const Image& other) : m_mat(other.m_mat ? std::make_unique<cv::Mat>(other.m_mat->clone()) : nullptr) {}

Image& Image::operator=(const Image& other)
{
    if (this != &other) {
        m_mat = other.m_mat ? std::make_unique<cv::Mat>(other.m_mat->clone()) : nullptr;
    }
    return *this;
}

Image::Image(Image&& other) noexcept = default;
Image& Image::operator=(Image&& other) noexcept = default;
Image::~Image() = default;

Image Image::filled(const SizePoint& size, double value)
{
    VEXOR_EXPECTS(value >= 0.0 && value <= 1.0);
    return Image(cv::Mat(toCvInt(size.y()), toCvInt(size.x()), CV_32F, cv::Scalar(value)));
}

Image Image::fromFile(const std::filesystem::path& path)
{
    VEXOR_EXPECTS(std::filesystem::exists(path));
    return toAnalysisScale(cv::imread(path.string(), cv::IMREAD_ANYDEPTH));
}

Image Image::fromEncodedData(const std::vector<char>& bytes)
{
    if (bytes.empty()) {
        return toAnalysisScale(cv::Mat());
    }
    const cv::Mat buffer(1, toCvInt(bytes.size()), CV_8U, const_cast<char*>(bytes.data()));
    return toAnalysisScale(cv::imdecode(buffer, cv::IMREAD_ANYDEPTH));
}

cv::Mat& Image::mat()
{
    VEXOR_EXPECTS(m_mat != nullptr);
    return *m_mat;
}

const cv::Mat& Image::mat() const
{
    VEXOR_EXPECTS(m_mat != nullptr);
    return *m_mat;
}

std::size_t Image::width() const
{
    return static_cast<std::size_t>(mat().cols);
}

std::size_t Image::height() const
{
    return static_cast<std::size_t>(mat().rows);
}

SizePoint Image::size() const
{
    return {width(), height()};
}

int Image::type() const
{
    return mat().type();
}

double Image::at(const SizePoint& p) const
{
    VEXOR_EXPECTS(p.x() < width() && p.y() < height());
    return static_cast<double>(mat().at<float>(static_cast<int>(p.y()), static_cast<int>(p.x())));
}

void Image::set(const SizePoint& p, float value)
{
    VEXOR_EXPECTS(p.x() < width() && p.y() < height());
    mat().at<float>(static_cast<int>(p.y()), static_cast<int>(p.x())) = value;
}

Image& Image::operator/=(double d)
{
    mat().convertTo(mat(), -1, 1.0 / d);
    return *this;
}

} // namespace Vostra::LibImageProcessing
