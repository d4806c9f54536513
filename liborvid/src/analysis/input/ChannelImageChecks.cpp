#include "liborvid/analysis/ChannelImageChecks.h"

#include "imageprocessing/ImageDecoding.h"
#include "imageprocessing/Parallel.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <opencv2/core.hpp>
#include <opencv2/core/hal/intrin.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Vostra::LibOrvid::Analysis {

namespace {

// The path as the log shows it; bytes that are not UTF-8 are widened one by one.
std::wstring shown(const std::filesystem::path& path)
{
    const std::string bytes = path.string();
    try {
        return LibUtils::utf8ToWide(bytes);
    } catch (const std::exception&) {
        return std::wstring(bytes.begin(), bytes.end());
    }
}

[[noreturn]] void refuse(const std::filesystem::path& file, const std::wstring& reason)
{
    throw LibUtils::RuntimeError(L"Unusable channel image " + shown(file) + L": " + reason);
}

// Rows per band of the range check, bands of all channels side by side.
constexpr std::size_t kRangeBandRows = 64;

// Whether the rows [first, last) of a float image lie in [0, 1], as cv::checkRange with the
// bounds 0 and the float after 1 decides: it compares the floats' bit patterns, ordered as
// signed integers, so that -0 and every NaN lie outside. A float of [+0, 1] is one whose bits,
// read as an unsigned integer, are at most those of 1: four of them compared at once.
bool rowsWithinUnitRange(const cv::Mat& mat, std::size_t first, std::size_t last)
{
    constexpr std::uint32_t one = 0x3F800000U;
    const cv::v_uint32x4 ones = cv::v_setall_u32(one);
    constexpr int lanes = cv::v_uint32x4::nlanes;
    for (std::size_t row = first; row < last; ++row) {
        const auto* bits = mat.ptr<std::uint32_t>(static_cast<int>(row));
        cv::v_uint32x4 outsideLanes = cv::v_setzero_u32();
        int column = 0;
        for (; column + lanes <= mat.cols; column += lanes) {
            outsideLanes = outsideLanes | (cv::v_load(bits + column) > ones);
        }
        bool outside = cv::v_check_any(outsideLanes);
        for (; column < mat.cols; ++column) {
            outside = outside || bits[column] > one;
        }
        if (outside) {
            return false;
        }
    }
    return true;
}

std::wstring sizeText(const LibUtils::SizePoint& size)
{
    return std::to_wstring(size.x()) + L" x " + std::to_wstring(size.y());
}

} // namespace

LibImageProcessing::Image readChannelImage(const std::filesystem::path& file)
{
    try {
        return LibImageProcessing::readChannelImageFile(file);
    } catch (const LibUtils::RuntimeError& error) {
        refuse(file, error.wideMessage());
    }
}

void refuseUnusableChannelImages(const ChipAllChannels& chip, std::size_t referenceChannel)
{
    const auto reference = chip.images.find(referenceChannel);
    if (reference == chip.images.end()) {
        throw LibUtils::RuntimeError(L"No image of the reference channel " + std::to_wstring(referenceChannel));
    }
    const LibUtils::SizePoint size = reference->second.size();
    // Grey levels of 8- and 16-bit images lie in [0, 1]; NaN lies nowhere. The range check of a
    // float image compares with its bounds in float and leaves out the upper one: the float
    // after 1 keeps full scale (65535) in the range. Bands of rows of all channels are checked
    // side by side.
    std::vector<const LibImageProcessing::Image*> images;
    for (const auto& entry : chip.images) {
        images.push_back(&entry.second);
    }
    std::vector<std::size_t> firstBands;
    std::size_t bands = 0;
    for (const auto* image : images) {
        firstBands.push_back(bands);
        const cv::Mat& mat = image->mat();
        if (!mat.empty() && mat.type() == CV_32F) {
            bands += (static_cast<std::size_t>(mat.rows) + kRangeBandRows - 1) / kRangeBandRows;
        }
    }
    firstBands.push_back(bands);
    std::vector<char> bandInRange(bands, 0);
    LibImageProcessing::parallelFor(bands, [&](std::size_t band) {
        const std::size_t i = static_cast<std::size_t>(
            std::upper_bound(firstBands.begin(), firstBands.end(), band) - firstBands.begin() - 1);
        const cv::Mat& mat = images[i]->mat();
        const std::size_t first = (band - firstBands[i]) * kRangeBandRows;
        const std::size_t last = std::min(first + kRangeBandRows, static_cast<std::size_t>(mat.rows));
        bandInRange[band] = rowsWithinUnitRange(mat, first, last) ? 1 : 0;
    });
    std::vector<char> inRange(images.size(), 0);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const cv::Mat& mat = images[i]->mat();
        inRange[i] = !mat.empty() && mat.type() == CV_32F &&
                     std::all_of(bandInRange.begin() + static_cast<std::ptrdiff_t>(firstBands[i]),
                                 bandInRange.begin() + static_cast<std::ptrdiff_t>(firstBands[i + 1]),
                                 [](char ok) { return ok != 0; });
    }
    std::size_t checked = 0;
    for (const auto& [channel, image] : chip.images) {
        const std::filesystem::path& file = chip.imagePaths.at(channel);
        if (image.mat().empty()) {
            refuse(file, L"the image is empty");
        }
        if (image.type() != CV_32F) {
            refuse(file, L"the image is not one channel of grey levels");
        }
        if (inRange[checked++] == 0) {
            refuse(file, L"grey levels outside the 16-bit range");
        }
        if (image.size() != size) {
            refuse(file, L"its size " + sizeText(image.size()) + L" differs from the reference channel's " +
                             sizeText(size));
        }
    }
}

} // namespace Vostra::LibOrvid::Analysis
