// Encoded chamber images: decoded as the analysis reads a channel, and added as the image
// of one channel of a chamber.

#include "FuzzCheck.h"

#include "imageprocessing/Image.h"
#include "liborvid/analysis/ChipAllChannels.h"

#include <opencv2/core/utils/logger.hpp>

using Vostra::Fuzz::require;
using Vostra::LibImageProcessing::Image;
using Vostra::LibOrvid::Analysis::ChipAllChannels;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The decoders' warnings on damaged files would fill the output and slow the runs.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<char> bytes(data, data + size);
    Image image = Image::fromEncodedData(bytes);
    const bool decoded = !image.mat().empty();
    if (decoded) {
        require(image.type() == CV_32FC1, "a decoded image is a grey float image");
    }
    const auto imageSize = image.size();

    ChipAllChannels chamber;
    chamber.addChannelImage("run_C12_3.tif", std::move(image));
    require(chamber.channels() == std::vector<std::size_t>{2}, "the image is the third channel's");
    require(chamber.chamberName() == L"C12", "the chamber's name is read from the file name");
    require(chamber.image(2).size() == imageSize && chamber.rawImage(2).size() == imageSize,
            "the working and the raw image have the decoded size");
    require(!decoded || chamber.image(2).mat().data != chamber.rawImage(2).mat().data,
            "the working and the raw image share no pixels");
    return 0;
}
