#include "imageprocessing/Image.h"

#include "CvConversions.h"
#include "LazyImageDecoder.h"
#include "RowBands.h"

#include "imageprocessing/ImageDecoding.h"
#include "libutils/RuntimeError.h"

#include "libutils/Contract.h"

#include <opencv2/imgcodecs.hpp> // its flags only: the decoders load when used

#include <cmath>
#include <limits>

namespace Vostra::LibImageProcessing {

namespace {

constexpr double kSixteenBitScale = 1.0 / 65535.0;
constexpr std::size_t kFillBandRows = 64;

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
    cv::Mat mat(toCvInt(size.y()), toCvInt(size.x()), CV_32F);
    // Bands of rows side by side: the first touch of a chamber-sized image faults its pages in
    // on as many threads.
    forEachRowBand(mat.rows, kFillBandRows, [&](const cv::Range& rows) { mat.rowRange(rows).setTo(cv::Scalar(value)); });
    return Image(mat);
}

Image Image::fromFile(const std::filesystem::path& path)
{
    VEXOR_EXPECTS(std::filesystem::exists(path));
    try {
        return fromEncodedData(readImageFile(path));
    } catch (const LibUtils::RuntimeError&) {
        return Image(); // a folder, a FIFO, a file too large or unreadable: nothing decoded
    }
}

Image Image::fromEncodedData(const std::vector<char>& bytes)
{
    // Only TIFF and PNG, the formats chamber images come in, are decoded: OpenCV's other
    // decoders (DICOM's among them) can abort the process on a damaged header. Neither empty
    // data nor a header declaring a giant image is decoded.
    const auto declared = declaredImageSize(bytes);
    if (!declared || declaresTooManyPixels(*declared) ||
        bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return toAnalysisScale(cv::Mat());
    }
    const cv::Mat buffer(1, toCvInt(bytes.size()), CV_8U, const_cast<char*>(bytes.data()));
    cv::Mat decoded;
    try {
        decoded = decodeWithOpenCv(buffer, cv::IMREAD_ANYDEPTH);
    } catch (const cv::Exception&) {
        // The decoders throw on headers they refuse.
        decoded.release();
    }
    return toAnalysisScale(decoded);
}

Image& Image::operator/=(double d)
{
    mat().convertTo(mat(), -1, 1.0 / d);
    return *this;
}

} // namespace Vostra::LibImageProcessing
