#include "DecodingRefusal.h"
#include "imageprocessing/ImageDecoding.h"

#include "libutils/LargeBuffer.h"
#include "libutils/RuntimeError.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

using namespace Vostra::LibImageProcessing;

namespace {

std::vector<char> encode(const cv::Mat& mat, const std::string& extension)
{
    std::vector<uchar> bytes;
    EXPECT_TRUE(cv::imencode(extension, mat, bytes));
    return {bytes.begin(), bytes.end()};
}

void append(std::vector<char>& bytes, std::uint64_t value, int length, bool bigEndian)
{
    for (int i = 0; i < length; ++i) {
        const int shift = 8 * (bigEndian ? length - 1 - i : i);
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// A TIFF whose first directory holds only the width and the height (as 32-bit values):
// classic or BigTIFF, either byte order; no pixels follow.
std::vector<char> tiffHeader(std::uint64_t width, std::uint64_t height, bool big, bool bigEndian)
{
    std::vector<char> bytes = bigEndian ? std::vector<char>{'M', 'M'} : std::vector<char>{'I', 'I'};
    const int offsetLength = big ? 8 : 4;
    append(bytes, big ? 43 : 42, 2, bigEndian);
    if (big) {
        append(bytes, 8, 2, bigEndian);
        append(bytes, 0, 2, bigEndian);
    }
    append(bytes, static_cast<std::uint64_t>(bytes.size()) + offsetLength, offsetLength, bigEndian);
    append(bytes, 2, big ? 8 : 2, bigEndian);
    for (const auto& [tag, value] : {std::pair{256u, width}, std::pair{257u, height}}) {
        append(bytes, tag, 2, bigEndian);
        append(bytes, big ? 16 : 4, 2, bigEndian); // LONG8 in a BigTIFF, LONG otherwise
        append(bytes, 1, offsetLength, bigEndian);
        append(bytes, value, offsetLength, bigEndian);
    }
    append(bytes, 0, offsetLength, bigEndian);
    return bytes;
}

std::vector<char> pngHeader(std::uint32_t width, std::uint32_t height)
{
    std::vector<char> bytes{'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    append(bytes, 13, 4, true);
    bytes.insert(bytes.end(), {'I', 'H', 'D', 'R'});
    append(bytes, width, 4, true);
    append(bytes, height, 4, true);
    bytes.insert(bytes.end(), {16, 0, 0, 0, 0});
    return bytes;
}

} // namespace

TEST(DeclaredImageSize, isReadFromEveryTiffLayoutAndFromPng)
{
    for (const bool big : {false, true}) {
        for (const bool bigEndian : {false, true}) {
            const auto size = declaredImageSize(tiffHeader(24000, 7, big, bigEndian));
            ASSERT_TRUE(size) << big << bigEndian;
            EXPECT_EQ(size->width, 24000u);
            EXPECT_EQ(size->height, 7u);
        }
    }
    const auto png = declaredImageSize(pngHeader(70000, 3));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 70000u);
    EXPECT_EQ(png->height, 3u);
    // An image that OpenCV itself wrote.
    const auto written = declaredImageSize(encode(cv::Mat(5, 9, CV_16U, cv::Scalar(1)), ".tif"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width, 9u);
    EXPECT_EQ(written->height, 5u);
}

TEST(DeclaredImageSize, isUnknownForOtherFormatsAndDamagedHeaders)
{
    std::vector<char> cut = tiffHeader(10, 10, false, false);
    cut.resize(cut.size() - 10); // the height entry is cut off
    std::vector<char> farDirectory = tiffHeader(10, 10, false, false);
    farDirectory[4] = '\x7f'; // the directory lies beyond the end
    for (const auto& bytes : {std::vector<char>{}, std::vector<char>{'I', 'I', 42}, cut, farDirectory,
                              encode(cv::Mat(4, 4, CV_8U, cv::Scalar(1)), ".bmp")}) {
        EXPECT_FALSE(declaredImageSize(bytes)) << bytes.size();
    }
}

TEST(DecodeChannelImage, acceptsUnsignedGreyLevelsAndConvertsColour)
{
    const Image sixteen = decodeChannelImage(encode(cv::Mat(2, 3, CV_16U, cv::Scalar(65535)), ".tif"));
    EXPECT_EQ(sixteen.type(), CV_32F);
    EXPECT_EQ(sixteen.size(), (Vostra::LibUtils::SizePoint{3u, 2u}));
    EXPECT_FLOAT_EQ(static_cast<float>(sixteen.at({2u, 1u})), 1.0f);

    const Image eight = decodeChannelImage(encode(cv::Mat(2, 2, CV_8U, cv::Scalar(255)), ".png"));
    EXPECT_FLOAT_EQ(static_cast<float>(eight.at({0u, 0u})), 255.0f / 65535.0f);

    // A grey colour image becomes one channel of the same level.
    const Image colour = decodeChannelImage(encode(cv::Mat(2, 2, CV_8UC3, cv::Scalar(100, 100, 100)), ".tif"));
    EXPECT_EQ(colour.type(), CV_32F);
    EXPECT_NEAR(colour.at({1u, 1u}) * 65535.0, 100.0, 0.5);
}

TEST(DecodeChannelImage, refusesWithTheReason)
{
    const struct {
        const char* name;
        std::vector<char> bytes;
        const char* reason;
    } cases[] = {
        {"text", {'g', 'r', 'e', 'y'}, "not a readable TIFF or PNG image"},
        {"bitmap", encode(cv::Mat(4, 4, CV_8U, cv::Scalar(1)), ".bmp"), "not a readable TIFF or PNG image"},
        {"no pixels behind the header", tiffHeader(10, 10, false, false), "the image cannot be decoded"},
        {"huge classic TIFF", tiffHeader(24000, 24000, false, false), "declares 24000 x 24000 pixels"},
        {"huge BigTIFF", tiffHeader(std::uint64_t{1} << 40, 1u << 20, true, true), "declares 1099511627776 x"},
        {"one pixel more than allowed", tiffHeader(8193, 8192, false, true), "declares 8193 x 8192 pixels"},
        {"no pixels declared", tiffHeader(0, 10, false, false), "declares 0 x 10 pixels"},
        {"huge PNG", pngHeader(100000, 100000), "declares 100000 x 100000 pixels"},
        {"signed 16-bit", encode(cv::Mat(2, 2, CV_16S, cv::Scalar(-5)), ".tif"), "grey levels are signed"},
        {"float", encode(cv::Mat(2, 2, CV_32F, cv::Scalar(-0.5)), ".tif"), "floating-point"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(refusal(c.bytes).find(c.reason), std::string::npos) << c.name << ": " << refusal(c.bytes);
    }
}

TEST(DecodeChannelImage, theRawFactoryDecodesNoHugeHeaderEither)
{
    EXPECT_TRUE(Image::fromEncodedData(tiffHeader(24000, 24000, false, false)).mat().empty());
    EXPECT_TRUE(Image::fromEncodedData(pngHeader(100000, 100000)).mat().empty());
}

// A channel image file is decoded from a large buffer of its own: the same pixels as decoding
// the file's bytes, and the buffer goes to the run's reuse once decoded.
TEST(ReadChannelImageFile, givesTheFilesPixelsAndHandsItsBufferBackForReuse)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("channel-file-" + std::to_string(::getpid()) + ".tif");
    cv::Mat levels(1500, 1600, CV_16U);
    cv::randu(levels, 0, 65536);
    ASSERT_TRUE(cv::imwrite(path.string(), levels));
    ASSERT_GE(std::filesystem::file_size(path), Vostra::LibUtils::kLargeBufferBytes);
    {
        const Vostra::LibUtils::LargeBufferReuse reuse;
        const Image decoded = readChannelImageFile(path);
        EXPECT_GE(Vostra::LibUtils::keptLargeBufferBytes(), std::filesystem::file_size(path));
        const Image expected = decodeChannelImage(readImageFile(path));
        ASSERT_EQ(decoded.size(), expected.size());
        EXPECT_EQ(cv::norm(decoded.mat(), expected.mat(), cv::NORM_INF), 0.0);
    }
    std::filesystem::remove(path);

    const auto folder = std::filesystem::temp_directory_path() / ("channel-folder-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    try {
        readChannelImageFile(folder);
        ADD_FAILURE() << "a folder was read";
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"not a regular file");
    }
    std::filesystem::remove_all(folder);
}
