// Grey TIFF channel images are decoded by libtiff directly, everything else by OpenCV's
// decoders: either way a channel image gives the pixels OpenCV's decoding gave.

#include "DecodingRefusal.h"
#include "imageprocessing/ImageDecoding.h"

#include "libutils/RuntimeError.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Vostra::LibImageProcessing;

namespace {

struct TiffKind {
    const char* name;
    std::uint32_t width = 37;
    std::uint32_t height = 23;
    std::uint16_t bits = 16;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t predictor = PREDICTOR_NONE;
    std::uint32_t rowsPerStrip = 1;
    bool bigEndian = false;
    std::uint16_t samples = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    bool tiled = false;
    // Runs of equal samples, which LZW codes as long strings, instead of noise.
    bool flat = false;
};

// Samples of every level, the lowest and the highest among them.
std::vector<std::uint16_t> samplesOf(const TiffKind& kind)
{
    std::mt19937 random(kind.width * 131u + kind.height);
    const std::uint32_t top = kind.bits == 16 ? 65535u : 255u;
    std::uniform_int_distribution<std::uint32_t> level(0, top);
    std::vector<std::uint16_t> samples(std::size_t{kind.width} * kind.height * kind.samples);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::uint16_t>(kind.flat ? (i / 61) % 3 * (top / 3) : level(random));
    }
    samples.front() = 0;
    samples.back() = static_cast<std::uint16_t>(top);
    return samples;
}

std::vector<char> readAll(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The image of `kind` as libtiff writes it.
std::vector<char> tiffOf(const TiffKind& kind)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("grey-tiff-" + std::to_string(::getpid()) + "-" + std::string(kind.name) + ".tif");
    TIFF* tiff = TIFFOpen(path.string().c_str(), kind.bigEndian ? "wb" : "wl");
    EXPECT_NE(tiff, nullptr) << kind.name;
    if (!tiff) {
        return {};
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kind.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kind.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, kind.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, kind.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, kind.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, kind.sampleFormat);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, kind.orientation);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, kind.compression);
    if (kind.predictor != PREDICTOR_NONE) {
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, kind.predictor);
    }
    const std::vector<std::uint16_t> samples = samplesOf(kind);
    const std::size_t rowSamples = std::size_t{kind.width} * kind.samples;
    const std::size_t bytesPerSample = kind.bits / 8;
    std::vector<unsigned char> rows(samples.size() * bytesPerSample);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (bytesPerSample == 2) {
            std::memcpy(&rows[2 * i], &samples[i], 2);
        } else {
            rows[i] = static_cast<unsigned char>(samples[i]);
        }
    }
    if (kind.tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16u);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16u);
        std::vector<unsigned char> tile(16 * 16 * kind.samples * bytesPerSample);
        for (std::uint32_t y = 0; y < kind.height; y += 16) {
            for (std::uint32_t x = 0; x < kind.width; x += 16) {
                std::fill(tile.begin(), tile.end(), 0);
                for (std::uint32_t row = y; row < std::min(y + 16, kind.height); ++row) {
                    const std::size_t count = (std::min(x + 16, kind.width) - x) * kind.samples * bytesPerSample;
                    std::memcpy(&tile[(row - y) * 16 * kind.samples * bytesPerSample],
                                &rows[(row * rowSamples + x * kind.samples) * bytesPerSample], count);
                }
                TIFFWriteTile(tiff, tile.data(), x, y, 0, 0);
            }
        }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kind.rowsPerStrip);
        for (std::uint32_t row = 0; row < kind.height; ++row) {
            EXPECT_EQ(TIFFWriteScanline(tiff, &rows[row * rowSamples * bytesPerSample], row, 0), 1) << kind.name;
        }
    }
    TIFFClose(tiff);
    std::vector<char> bytes = readAll(path);
    std::filesystem::remove(path);
    return bytes;
}

// What the channel image decoding gave before libtiff decoded grey images itself: OpenCV's
// decoding, scaled to floats by 1/65535.
cv::Mat decodedByOpenCv(const std::vector<char>& bytes)
{
    const cv::Mat buffer(1, static_cast<int>(bytes.size()), CV_8U, const_cast<char*>(bytes.data()));
    const cv::Mat decoded = cv::imdecode(buffer, cv::IMREAD_ANYDEPTH);
    cv::Mat levels;
    decoded.convertTo(levels, CV_32F, 1.0 / 65535.0);
    return levels;
}

bool sameBits(const cv::Mat& a, const cv::Mat& b)
{
    if (a.size() != b.size() || a.type() != b.type()) {
        return false;
    }
    for (int row = 0; row < a.rows; ++row) {
        if (std::memcmp(a.ptr(row), b.ptr(row), a.cols * a.elemSize()) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(GreyTiffDecoding, givesOpenCvsPixelsBitForBitForEveryLayoutOfGreyAndOtherImages)
{
    TiffKind lzw{"chambergen-like"};
    lzw.compression = COMPRESSION_LZW;
    lzw.predictor = PREDICTOR_HORIZONTAL;
    TiffKind oneStrip{"one strip big-endian"};
    oneStrip.rowsPerStrip = oneStrip.height;
    oneStrip.bigEndian = true;
    TiffKind deflate{"deflate partial last strip"};
    deflate.compression = COMPRESSION_ADOBE_DEFLATE;
    deflate.predictor = PREDICTOR_HORIZONTAL;
    deflate.rowsPerStrip = 7;
    TiffKind packBits{"8-bit packbits"};
    packBits.bits = 8;
    packBits.compression = COMPRESSION_PACKBITS;
    packBits.rowsPerStrip = 5;
    TiffKind onePixel{"8-bit one pixel big-endian"};
    onePixel.bits = 8;
    onePixel.width = 1;
    onePixel.height = 1;
    onePixel.bigEndian = true;
    TiffKind oneRow{"one row"};
    oneRow.width = 300;
    oneRow.height = 1;
    oneRow.compression = COMPRESSION_LZW;
    // Decoded in bands of strips side by side: one strip a row, and strips of three rows whose
    // bands do not end on the last strip.
    TiffKind tall{"tall, many bands"};
    tall.height = 700;
    tall.compression = COMPRESSION_LZW;
    tall.predictor = PREDICTOR_HORIZONTAL;
    TiffKind tallStrips{"tall, partial last band and strip"};
    tallStrips.height = 701;
    tallStrips.rowsPerStrip = 3;
    tallStrips.compression = COMPRESSION_LZW;
    TiffKind oneColumn{"one column, strips beyond the image"};
    oneColumn.width = 1;
    oneColumn.height = 300;
    oneColumn.rowsPerStrip = 1000;
    // Left to OpenCV's decoders.
    TiffKind white{"min-is-white"};
    white.photometric = PHOTOMETRIC_MINISWHITE;
    TiffKind colour{"colour"};
    colour.bits = 8;
    colour.samples = 3;
    colour.photometric = PHOTOMETRIC_RGB;
    TiffKind tiled{"tiled"};
    tiled.tiled = true;
    TiffKind flipped{"bottom-left orientation"};
    flipped.orientation = ORIENTATION_BOTLEFT;

    // LZW strips in every form its decoder meets: 8-bit samples, samples in the other byte
    // order, long strings and strings that repeat themselves (flat runs), and strips long
    // enough to fill the code table several times over, without and with the predictor.
    TiffKind lzwEight{"8-bit LZW predicted"};
    lzwEight.bits = 8;
    lzwEight.compression = COMPRESSION_LZW;
    lzwEight.predictor = PREDICTOR_HORIZONTAL;
    TiffKind lzwBigEndian{"LZW big-endian predicted"};
    lzwBigEndian.compression = COMPRESSION_LZW;
    lzwBigEndian.predictor = PREDICTOR_HORIZONTAL;
    lzwBigEndian.bigEndian = true;
    TiffKind lzwFlat{"LZW flat runs, strips of 9 rows"};
    lzwFlat.width = 250;
    lzwFlat.height = 40;
    lzwFlat.rowsPerStrip = 9;
    lzwFlat.compression = COMPRESSION_LZW;
    lzwFlat.flat = true;
    TiffKind lzwFlatPredicted = lzwFlat;
    lzwFlatPredicted.name = "LZW flat runs predicted";
    lzwFlatPredicted.predictor = PREDICTOR_HORIZONTAL;
    TiffKind lzwFull{"LZW noise, one strip filling the table"};
    lzwFull.width = 300;
    lzwFull.height = 40;
    lzwFull.rowsPerStrip = 40;
    lzwFull.compression = COMPRESSION_LZW;
    TiffKind lzwFullEight = lzwFull;
    lzwFullEight.name = "8-bit LZW noise, one strip";
    lzwFullEight.bits = 8;
    lzwFullEight.height = 90;
    lzwFullEight.rowsPerStrip = 90;

    for (const TiffKind& kind : {lzw, oneStrip, deflate, packBits, onePixel, oneRow, tall, tallStrips, oneColumn,
                                 white, colour, tiled, flipped, lzwEight, lzwBigEndian, lzwFlat, lzwFlatPredicted,
                                 lzwFull, lzwFullEight}) {
        const std::vector<char> bytes = tiffOf(kind);
        const cv::Mat expected = decodedByOpenCv(bytes);
        ASSERT_FALSE(expected.empty()) << kind.name;
        const Image decoded = decodeChannelImage(bytes);
        EXPECT_TRUE(sameBits(decoded.mat(), expected)) << kind.name;
    }
}

TEST(GreyTiffDecoding, damagedAndSignedImagesEndAsWithOpenCvsDecodersAlone)
{
    TiffKind lzw{"damaged"};
    lzw.compression = COMPRESSION_LZW;
    lzw.rowsPerStrip = 4;
    // The first strip's codes garbled (libtiff writes the strips first, from byte 8 on):
    // libtiff reports the strip as damaged.
    std::vector<char> garbled = tiffOf(lzw);
    ASSERT_GT(garbled.size(), 40u);
    std::fill(garbled.begin() + 8, garbled.begin() + 40, static_cast<char>(0xFF));
    const cv::Mat expected = decodedByOpenCv(garbled);
    if (expected.empty()) {
        EXPECT_EQ(refusal(garbled), "the image cannot be decoded");
    } else {
        EXPECT_TRUE(sameBits(decodeChannelImage(garbled).mat(), expected));
    }

    // Only the last strip garbled (it ends where the directory starts): the bands before it
    // decode, and the image is refused all the same.
    TiffKind tall{"damaged last band"};
    tall.height = 700;
    tall.compression = COMPRESSION_LZW;
    std::vector<char> lastGarbled = tiffOf(tall);
    std::uint32_t directory = 0;
    std::memcpy(&directory, lastGarbled.data() + 4, 4);
    ASSERT_GT(directory, 48u);
    std::fill(lastGarbled.begin() + directory - 40, lastGarbled.begin() + directory, static_cast<char>(0xFF));
    ASSERT_TRUE(decodedByOpenCv(lastGarbled).empty());
    EXPECT_EQ(refusal(lastGarbled), "the image cannot be decoded");

    TiffKind signedSamples{"signed"};
    signedSamples.sampleFormat = SAMPLEFORMAT_INT;
    EXPECT_NE(refusal(tiffOf(signedSamples)).find("grey levels are signed"), std::string::npos);
}

// Garbled LZW strips, sound ones among them, end as they do with OpenCV's decoders alone: the
// same pixels, or the same refusal.
TEST(GreyTiffDecoding, garbledLzwStripsEndAsWithOpenCvsDecodersAlone)
{
    TiffKind kind{"garbled LZW"};
    kind.width = 120;
    kind.height = 24;
    kind.rowsPerStrip = 3;
    kind.compression = COMPRESSION_LZW;
    kind.predictor = PREDICTOR_HORIZONTAL;
    kind.flat = true;
    const std::vector<char> sound = tiffOf(kind);
    std::uint32_t directory = 0;
    std::memcpy(&directory, sound.data() + 4, 4);
    ASSERT_GT(directory, 16u);
    std::mt19937 random(23);
    std::uniform_int_distribution<std::uint32_t> place(8, directory - 1);
    std::uniform_int_distribution<int> value(0, 255);
    int refused = 0;
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<char> garbled = sound;
        for (int k = 0; k < 1 + trial % 3; ++k) {
            garbled[place(random)] = static_cast<char>(value(random));
        }
        const cv::Mat expected = decodedByOpenCv(garbled);
        if (expected.empty()) {
            ++refused;
            EXPECT_EQ(refusal(garbled), "the image cannot be decoded") << trial;
        } else {
            EXPECT_TRUE(sameBits(decodeChannelImage(garbled).mat(), expected)) << trial;
        }
    }
    // Both ends were met.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, 300);
}
