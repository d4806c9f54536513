#include "liborvid/analysis/ChipAllChannels.h"

#include "liborvid/analysis/ChannelImageChecks.h"

#include "imageprocessing/ImagesSideBySide.h"

#include <cctype>
#include <exception>
#include <regex>
#include <stdexcept>

namespace Vostra::LibOrvid::Analysis {

namespace {

// The characters of ".tif" after the channel digit.
constexpr std::size_t kSuffixLength = 4;
constexpr std::size_t kCandidateCount = 20;

// Channel number of an image path: the single digit 1 to 9 just before ".tif", minus 1.
std::size_t channelOfPath(const std::string& text)
{
    if (text.size() < kSuffixLength + 1) {
        throw std::runtime_error("the path is too short");
    }
    const std::size_t position = text.size() - kSuffixLength - 1;
    const int value = std::stoi(text.substr(position, 1));
    if (value <= 0) {
        throw std::runtime_error("the channel number is not positive");
    }
    if (position > 0 && std::isdigit(static_cast<unsigned char>(text[position - 1]))) {
        throw std::runtime_error("the channel number has more than one digit");
    }
    return static_cast<std::size_t>(value - 1);
}

} // namespace

std::vector<std::filesystem::path> listChannelImages(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> found;
    if (!std::filesystem::exists(file)) {
        return found;
    }
    const std::filesystem::path folder = file.parent_path();
    std::string stem = file.filename().string();
    if (stem.size() >= kSuffixLength + 1) {
        stem.erase(stem.size() - kSuffixLength - 1);
    }
    for (std::size_t i = 0; i < kCandidateCount; ++i) {
        std::filesystem::path candidate = folder / (stem + std::to_string(i) + ".tif");
        if (std::filesystem::exists(candidate)) {
            found.push_back(std::move(candidate));
        }
    }
    return found;
}

ChipAllChannels::ChipAllChannels(const std::vector<std::filesystem::path>& files)
{
    // The files are read and decoded, and their working copies made, side by side; then they
    // are added in their order: the failure met first in that order, of reading a file or of
    // naming its channel, is the one thrown.
    LibImageProcessing::readImagesSideBySide(
        files.size(), [&files](std::size_t i) { return readChannelImage(files[i]); },
        [this, &files](std::size_t i, LibImageProcessing::Image working, LibImageProcessing::Image raw) {
            addChannelImages(files[i], std::move(working), std::move(raw));
        });
}

void ChipAllChannels::addChannelImage(const std::filesystem::path& path, LibImageProcessing::Image image)
{
    LibImageProcessing::Image copy = image;
    addChannelImages(path, std::move(copy), std::move(image));
}

void ChipAllChannels::addChannelImages(const std::filesystem::path& path, LibImageProcessing::Image working,
                                       LibImageProcessing::Image raw)
{
    std::size_t channel = 0;
    try {
        channel = channelOfPath(path.string());
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("unable to find channel in image path ") + e.what());
    }
    if (images.count(channel) != 0) {
        return;
    }
    imagePaths.emplace(channel, path);
    images.emplace(channel, std::move(working));
    rawImages.emplace(channel, std::move(raw));
}

LibImageProcessing::Image& ChipAllChannels::image(std::size_t channel)
{
    return images.at(channel);
}

LibImageProcessing::Image& ChipAllChannels::rawImage(std::size_t channel)
{
    return rawImages.at(channel);
}

std::vector<std::size_t> ChipAllChannels::channels() const
{
    std::vector<std::size_t> numbers;
    numbers.reserve(images.size());
    for (const auto& entry : images) {
        numbers.push_back(entry.first);
    }
    return numbers;
}

bool ChipAllChannels::empty() const
{
    return images.empty();
}

std::wstring ChipAllChannels::chamberName() const
{
    if (imagePaths.empty()) {
        return {};
    }
    // Searched in the narrow form of the name: the chamber name is ASCII, and a wide
    // conversion would fail on file names that are not in the locale's encoding.
    const std::string fileName = imagePaths.begin()->second.filename().string();
    static const std::regex pattern("_[A-Z][0-9]+_", std::regex::ECMAScript);
    std::smatch match;
    if (!std::regex_search(fileName, match, pattern)) {
        return {};
    }
    const std::string found = match.str();
    return std::wstring(found.begin() + 1, found.end() - 1);
}

} // namespace Vostra::LibOrvid::Analysis
