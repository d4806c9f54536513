#pragma once
// The channel images of one chamber, the input of the analysis.

#include "imageprocessing/Image.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Vostra::LibOrvid::Analysis {

// The channel image files that lie beside `file` (same name but for the channel digit),
// in channel order. A file that does not exist lists nothing.
std::vector<std::filesystem::path> listChannelImages(const std::filesystem::path& file);

class ChipAllChannels {
public:
    using ImageMap = std::map<std::size_t, LibImageProcessing::Image>;

    ChipAllChannels() = default;
    // Reads every file with readChannelImage and adds it as its channel's image; throws
    // LibUtils::RuntimeError naming the first file that is not a usable channel image.
    explicit ChipAllChannels(const std::vector<std::filesystem::path>& files);

    // Stores the image under the channel named by the digit before ".tif" (1 is channel 0).
    // The first image of a channel stays. Throws std::runtime_error when the path names no
    // channel from 1 to 9.
    void addChannelImage(const std::filesystem::path& path, LibImageProcessing::Image image);
    // addChannelImage with the working image and its independent copy made by the caller (a
    // reader that decodes channels side by side makes the copies there too).
    void addChannelImages(const std::filesystem::path& path, LibImageProcessing::Image working,
                          LibImageProcessing::Image raw);

    // Throw std::out_of_range for a channel that is not present.
    LibImageProcessing::Image& image(std::size_t channel);
    LibImageProcessing::Image& rawImage(std::size_t channel);

    // Ascending.
    std::vector<std::size_t> channels() const;
    bool empty() const;
    ImageMap::iterator begin() { return images.begin(); }
    ImageMap::iterator end() { return images.end(); }
    ImageMap::const_iterator begin() const { return images.begin(); }
    ImageMap::const_iterator end() const { return images.end(); }

    // The chamber name in the first image's file name (C12 in run_C12_3.tif), or empty.
    std::wstring chamberName() const;

    std::map<std::size_t, std::filesystem::path> imagePaths;
    // The working images; steps replace them.
    ImageMap images;
    // An independent copy of each image that later steps measure on.
    ImageMap rawImages;
};

} // namespace Vostra::LibOrvid::Analysis
