#include "liborvid/analysis/ChannelImageChecks.h"

#include "imageprocessing/ImageDecoding.h"
#include "imageprocessing/Parallel.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <opencv2/core.hpp>

#include <cmath>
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
    // after 1 keeps full scale (65535) in the range. The channels are checked side by side.
    std::vector<const LibImageProcessing::Image*> images;
    for (const auto& entry : chip.images) {
        images.push_back(&entry.second);
    }
    std::vector<char> inRange(images.size(), 0);
    LibImageProcessing::parallelFor(images.size(), [&](std::size_t i) {
        const cv::Mat& mat = images[i]->mat();
        inRange[i] = !mat.empty() && mat.type() == CV_32F &&
                     cv::checkRange(mat, true, nullptr, 0.0, std::nextafter(1.0f, 2.0f));
    });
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
