#include "imageprocessing/ImageDecoding.h"

#include "CvConversions.h"
#include "GreyTiffDecoding.h"
#include "LazyImageDecoder.h"

#include "libutils/LargeBuffer.h"
#include "libutils/RuntimeError.h"

#include <opencv2/imgcodecs.hpp> // its flags only: the decoders load when used

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <string>

namespace Vostra::LibImageProcessing {

namespace {

constexpr double sixteenBitScale = 1.0 / 65535.0;

constexpr std::uint16_t tiffImageWidth = 256;
constexpr std::uint16_t tiffImageLength = 257;
constexpr std::uint16_t tiffShort = 3;
constexpr std::uint16_t tiffLong = 4;
constexpr std::uint16_t tiffLong8 = 16;

// Reads unsigned integers of either byte order from a buffer, refusing reads past its end.
class ByteReader {
public:
    ByteReader(EncodedBytes bytes, bool bigEndian) : m_bytes(bytes), m_bigEndian(bigEndian) {}

    std::optional<std::uint64_t> read(std::uint64_t offset, std::size_t length) const
    {
        if (offset > m_bytes.size || length > m_bytes.size - offset) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t at = static_cast<std::size_t>(offset) + (m_bigEndian ? i : length - 1 - i);
            value = (value << 8) | static_cast<unsigned char>(m_bytes.data[at]);
        }
        return value;
    }

private:
    EncodedBytes m_bytes;
    bool m_bigEndian;
};

bool startsWith(EncodedBytes bytes, const char* prefix, std::size_t length)
{
    return bytes.size >= length && std::memcmp(bytes.data, prefix, length) == 0;
}

// The layout of the first image file directory of a classic TIFF or a BigTIFF.
struct TiffLayout {
    std::uint64_t directoryOffset = 0;
    std::size_t countLength = 2;  // bytes of the entry count
    std::size_t entryLength = 12; // bytes of one entry
    std::size_t valueOffset = 8;  // where an entry's value starts
};

std::optional<TiffLayout> tiffLayout(const ByteReader& reader, bool big)
{
    TiffLayout layout;
    if (!big) {
        const auto offset = reader.read(4, 4);
        if (!offset) {
            return std::nullopt;
        }
        layout.directoryOffset = *offset;
        return layout;
    }
    const auto offsetSize = reader.read(4, 2);
    const auto offset = reader.read(8, 8);
    if (!offsetSize || *offsetSize != 8 || !offset) {
        return std::nullopt;
    }
    layout.directoryOffset = *offset;
    layout.countLength = 8;
    layout.entryLength = 20;
    layout.valueOffset = 12;
    return layout;
}

std::optional<DeclaredSize> tiffSize(EncodedBytes bytes, bool bigEndian, bool big)
{
    const ByteReader reader(bytes, bigEndian);
    const auto layout = tiffLayout(reader, big);
    if (!layout) {
        return std::nullopt;
    }
    const auto count = reader.read(layout->directoryOffset, layout->countLength);
    if (!count) {
        return std::nullopt;
    }
    std::optional<std::uint64_t> width;
    std::optional<std::uint64_t> height;
    const std::uint64_t first = layout->directoryOffset + layout->countLength;
    // An entry count beyond the buffer ends at the first entry that cannot be read.
    for (std::uint64_t i = 0; i < *count && !(width && height); ++i) {
        const std::uint64_t entry = first + i * layout->entryLength;
        const auto tag = reader.read(entry, 2);
        const auto type = reader.read(entry + 2, 2);
        if (!tag || !type) {
            return std::nullopt;
        }
        if (*tag != tiffImageWidth && *tag != tiffImageLength) {
            continue;
        }
        std::optional<std::uint64_t> value;
        if (*type == tiffShort) {
            value = reader.read(entry + layout->valueOffset, 2);
        } else if (*type == tiffLong) {
            value = reader.read(entry + layout->valueOffset, 4);
        } else if (*type == tiffLong8 && big) {
            value = reader.read(entry + layout->valueOffset, 8);
        }
        (*tag == tiffImageWidth ? width : height) = value;
    }
    if (!width || !height) {
        return std::nullopt;
    }
    return DeclaredSize{*width, *height};
}

std::optional<DeclaredSize> pngSize(EncodedBytes bytes)
{
    const ByteReader reader(bytes, true);
    if (std::memcmp(bytes.data + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    const auto width = reader.read(16, 4);
    const auto height = reader.read(20, 4);
    if (!width || !height) {
        return std::nullopt;
    }
    return DeclaredSize{*width, *height};
}

bool isTiff(EncodedBytes bytes)
{
    return startsWith(bytes, "II*\0", 4) || startsWith(bytes, "MM\0*", 4) || startsWith(bytes, "II+\0", 4) ||
           startsWith(bytes, "MM\0+", 4);
}

bool isPng(EncodedBytes bytes)
{
    return startsWith(bytes, "\x89PNG\r\n\x1a\n", 8) && bytes.size >= 16;
}

[[noreturn]] void refuse(const std::wstring& reason)
{
    throw LibUtils::RuntimeError(reason);
}

} // namespace

bool declaresTooManyPixels(const DeclaredSize& size)
{
    // Both factors are below 2^32 for a classic TIFF or a PNG; a BigTIFF may declare more.
    return size.width == 0 || size.height == 0 || size.width > largestDecodedPixelCount ||
           size.height > largestDecodedPixelCount || size.width * size.height > largestDecodedPixelCount;
}

namespace {

// The length of an image file that may be read; refuses a file that may not.
std::size_t readableImageFileLength(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        refuse(L"not a regular file");
    }
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error) {
        refuse(L"its size cannot be read");
    }
    if (length > largestImageFileSize) {
        refuse(L"the file is larger than " + std::to_wstring(largestImageFileSize) + L" bytes");
    }
    return static_cast<std::size_t>(length);
}

// Reads the file's `length` bytes into `into`.
void readImageBytes(const std::filesystem::path& path, char* into, std::size_t length)
{
    std::ifstream stream(path, std::ios::in | std::ios::binary);
    if (!stream.is_open() || !stream.read(into, static_cast<std::streamsize>(length))) {
        refuse(L"the file cannot be read");
    }
}

// A buffer of LibUtils::allocateLargeBuffer, released when it goes.
class LargeBytes {
public:
    explicit LargeBytes(std::size_t size)
        : m_size(size), m_data(static_cast<char*>(LibUtils::allocateLargeBuffer(std::max<std::size_t>(size, 1))))
    {
        if (!m_data) {
            throw std::bad_alloc();
        }
    }
    ~LargeBytes() { LibUtils::releaseLargeBuffer(m_data, std::max<std::size_t>(m_size, 1)); }
    LargeBytes(const LargeBytes&) = delete;
    LargeBytes& operator=(const LargeBytes&) = delete;

    char* data() const { return m_data; }

private:
    std::size_t m_size;
    char* m_data;
};

} // namespace

std::vector<char> readImageFile(const std::filesystem::path& path)
{
    const std::size_t length = readableImageFileLength(path);
    // A chamber image is tens of MB: its pages are faulted in (and cleared) 2 MiB at a time.
    std::vector<char> bytes;
    bytes.reserve(length);
    LibUtils::adviseHugePages(bytes.data(), bytes.capacity());
    bytes.resize(length);
    readImageBytes(path, bytes.data(), length);
    return bytes;
}

Image readChannelImageFile(const std::filesystem::path& path)
{
    const std::size_t length = readableImageFileLength(path);
    const LargeBytes bytes(length);
    readImageBytes(path, bytes.data(), length);
    return decodeChannelImage(EncodedBytes{bytes.data(), length});
}

std::optional<DeclaredSize> declaredImageSize(const std::vector<char>& bytes)
{
    return declaredImageSize(EncodedBytes{bytes.data(), bytes.size()});
}

std::optional<DeclaredSize> declaredImageSize(EncodedBytes bytes)
{
    if (startsWith(bytes, "II*\0", 4)) {
        return tiffSize(bytes, false, false);
    }
    if (startsWith(bytes, "MM\0*", 4)) {
        return tiffSize(bytes, true, false);
    }
    if (startsWith(bytes, "II+\0", 4)) {
        return tiffSize(bytes, false, true);
    }
    if (startsWith(bytes, "MM\0+", 4)) {
        return tiffSize(bytes, true, true);
    }
    if (isPng(bytes)) {
        return pngSize(bytes);
    }
    return std::nullopt;
}

Image decodeChannelImage(const std::vector<char>& bytes)
{
    return decodeChannelImage(EncodedBytes{bytes.data(), bytes.size()});
}

Image decodeChannelImage(EncodedBytes bytes)
{
    const auto size = declaredImageSize(bytes);
    if (!size) {
        refuse(L"not a readable TIFF or PNG image");
    }
    if (declaresTooManyPixels(*size)) {
        refuse(L"the header declares " + std::to_wstring(size->width) + L" x " + std::to_wstring(size->height) +
               L" pixels, more than " + std::to_wstring(largestDecodedPixelCount) + L" or none");
    }
    if (bytes.size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        refuse(L"the image data is larger than 2 GiB");
    }
    if (isTiff(bytes)) {
        if (auto grey = decodeGreyTiff(bytes, sixteenBitScale)) {
            return Image(*grey);
        }
    }
    const cv::Mat buffer(1, toCvInt(bytes.size), CV_8U, const_cast<char*>(bytes.data));
    cv::Mat decoded;
    try {
        decoded = decodeWithOpenCv(buffer, cv::IMREAD_ANYDEPTH);
    } catch (const cv::Exception&) {
        decoded.release();
    }
    if (decoded.empty()) {
        refuse(L"the image cannot be decoded");
    }
    const int depth = decoded.depth();
    if (depth == CV_32F || depth == CV_64F || depth == CV_16F) {
        refuse(L"the grey levels are floating-point numbers, not 8- or 16-bit unsigned integers");
    }
    if (depth != CV_8U && depth != CV_16U) {
        refuse(L"the grey levels are signed, not 8- or 16-bit unsigned integers");
    }
    cv::Mat result;
    decoded.convertTo(result, CV_32F, sixteenBitScale);
    return Image(result);
}

} // namespace Vostra::LibImageProcessing
