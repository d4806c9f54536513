#include "io/zvr/PngStream.h"

#include "io/zvr/MemoryDevice.h"
#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"
#include "pipeline/ParallelLoop.h"

#include <zlib.h>

#include <cstring>
#include <limits>

namespace Vostra::LibOrvidQt::IO {

namespace {

constexpr qint64 signatureBytes = sizeof pngSignature;
// Length and type before a chunk's data, its CRC after.
constexpr qint64 chunkHeadBytes = 8;
constexpr qint64 chunkCrcBytes = 4;
// Well beyond any chamber image (a full chip is some 3000 x 3000 pixels).
constexpr std::uint64_t maximumPixels = std::uint64_t{1} << 28;
constexpr std::uint32_t maximumChunkLength = 0x7fffffff;
// The decoder takes a file of at most this many bytes.
constexpr qint64 maximumFileBytes = std::numeric_limits<int>::max();

std::uint32_t bigEndian32(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

[[noreturn]] void cutShort()
{
    throw LibUtils::RuntimeError(L"image is damaged or cut short");
}

[[noreturn]] void notPng()
{
    throw LibUtils::RuntimeError(L"image is not a PNG file");
}

// The header chunk's data: width and height first.
void checkHeader(const char* data)
{
    const std::uint64_t width = bigEndian32(data);
    const std::uint64_t height = bigEndian32(data + 4);
    if (width == 0 || height == 0 || width * height > maximumPixels) {
        throw LibUtils::RuntimeError(L"Invalid image size " + std::to_wstring(width) + L" x " +
                                     std::to_wstring(height));
    }
}

// Every chunk of a file that readPng delimited against its checksum.
bool chunksAreIntact(const QByteArray& file)
{
    const char* bytes = file.constData();
    for (qint64 at = signatureBytes; at < file.size();) {
        const std::uint32_t length = bigEndian32(bytes + at);
        const char* typeAndData = bytes + at + 4;
        const auto crc = static_cast<std::uint32_t>(
            crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typeAndData), static_cast<uInt>(length) + 4));
        if (crc != bigEndian32(typeAndData + 4 + length)) {
            return false;
        }
        at += chunkHeadBytes + length + chunkCrcBytes;
    }
    return true;
}

} // namespace

Data::ChamberImage readPng(QDataStream& stream)
{
    auto* device = dynamic_cast<Zvr::MemoryDevice*>(stream.device());
    VEXOR_EXPECTS(device != nullptr);
    const qint64 start = device->pos();
    const qint64 left = device->size() - start;
    const char* file = device->bytes().data() + start;
    if (left < signatureBytes) {
        cutShort();
    }
    if (std::memcmp(file, pngSignature, signatureBytes) != 0) {
        notPng();
    }
    qint64 at = signatureBytes;
    bool nullImage = false;
    for (bool first = true;; first = false) {
        if (left - at < chunkHeadBytes) {
            cutShort();
        }
        const std::uint32_t length = bigEndian32(file + at);
        const char* type = file + at + 4;
        if (length > maximumChunkLength || (first && (std::memcmp(type, "IHDR", 4) != 0 || length != 13))) {
            notPng();
        }
        if (left - at - chunkHeadBytes < qint64{length} + chunkCrcBytes) {
            cutShort();
        }
        if (first) {
            checkHeader(file + at + chunkHeadBytes);
        }
        nullImage = nullImage || std::memcmp(type, nullImageChunkType, 4) == 0;
        at += chunkHeadBytes + length + chunkCrcBytes;
        if (at > maximumFileBytes) {
            throw LibUtils::RuntimeError(L"image file is too large");
        }
        if (std::memcmp(type, "IEND", 4) == 0) {
            device->seek(start + at);
            if (nullImage) {
                return Data::ChamberImage(QImage());
            }
            return Data::ChamberImage::fromPng(device->bytes().memory(), start, static_cast<int>(at));
        }
    }
}

void checkStoredPngFiles(const std::vector<std::vector<Data::ChamberImage>>& images)
{
    std::vector<std::pair<std::size_t, std::size_t>> places;
    for (std::size_t chamber = 0; chamber < images.size(); ++chamber) {
        for (std::size_t image = 0; image < images[chamber].size(); ++image) {
            places.emplace_back(chamber, image);
        }
    }
    DropletPipeline::forEachPositionInParallel(places.size(), [&](std::size_t k) {
        const auto [chamber, image] = places[k];
        if (!chunksAreIntact(images[chamber][image].storedPng())) {
            throw LibUtils::RuntimeError(L"Image " + std::to_wstring(image + 1) + L" of chamber " +
                                         std::to_wstring(chamber + 1) + L" is damaged");
        }
    });
}

} // namespace Vostra::LibOrvidQt::IO
