// encodePng: grey images by our own PNG writer, other formats through Qt.
#include "io/zvr/PngEncoder.h"
#include "io/zvr/PngStream.h"

#include "libutils/HuffmanDeflater.h"
#include "libutils/RuntimeError.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

namespace {

// Filtered bytes per deflate block: large enough that the block's code costs little, small
// enough to stay in the core's cache between counting and coding.
constexpr std::size_t deflateBlockBytes = std::size_t{1} << 17;
// Data chunks of about a megabyte: few chunks for the reader to walk.
constexpr std::size_t dataChunkBytes = std::size_t{1} << 20;

enum FilterType : std::uint8_t { filterNone = 0, filterUp = 2 };

void appendBigEndian(QByteArray& bytes, std::uint32_t value)
{
    const std::uint32_t bigEndian = qToBigEndian(value);
    bytes.append(reinterpret_cast<const char*>(&bigEndian), sizeof bigEndian);
}

// A chunk is opened with its type and a length still to be filled in; the data follows; the
// chunk is closed with its length and the checksum of type and data. Where the chunk starts.
int openChunk(QByteArray& png, const char (&type)[5])
{
    const int start = png.size();
    appendBigEndian(png, 0);
    png.append(type, 4);
    return start;
}

void closeChunk(QByteArray& png, int start)
{
    const auto dataLength = static_cast<std::uint32_t>(png.size() - start - 8);
    qToBigEndian(dataLength, png.data() + start);
    const auto* typeAndData = reinterpret_cast<const Bytef*>(png.constData() + start + 4);
    appendBigEndian(png, static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), typeAndData, 4 + dataLength)));
}

void appendChunk(QByteArray& png, const char (&type)[5], const std::uint8_t* data, std::size_t size)
{
    const int start = openChunk(png, type);
    png.append(reinterpret_cast<const char*>(data), static_cast<int>(size));
    closeChunk(png, start);
}

void appendHeader(QByteArray& png, const QImage& image, int bitDepth)
{
    std::uint8_t header[13];
    qToBigEndian(static_cast<std::uint32_t>(image.width()), header);
    qToBigEndian(static_cast<std::uint32_t>(image.height()), header + 4);
    header[8] = static_cast<std::uint8_t>(bitDepth);
    header[9] = 0;  // grey
    header[10] = 0; // deflate
    header[11] = 0; // the five filter types
    header[12] = 0; // not interlaced
    appendChunk(png, "IHDR", header, sizeof header);
}

// A row as the file holds it: its filter type, then every byte less the one above it (none
// above the first row), 16-bit samples with their high byte first.
void filterRow(const QImage& image, int row, int bitDepth, std::uint8_t* out)
{
    const std::size_t bytes = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(bitDepth / 8);
    const uchar* samples = image.constScanLine(row);
    std::uint8_t* filtered = out + 1;
    if (row == 0) {
        out[0] = filterNone;
        std::memcpy(filtered, samples, bytes);
    } else {
        out[0] = filterUp;
        const uchar* above = image.constScanLine(row - 1);
        for (std::size_t i = 0; i < bytes; ++i) {
            filtered[i] = static_cast<std::uint8_t>(samples[i] - above[i]);
        }
    }
    // Byte by byte the difference of swapped samples is the swapped difference.
    if (bitDepth == 16 && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        for (std::size_t i = 0; i < bytes; i += 2) {
            std::uint16_t sample;
            std::memcpy(&sample, filtered + i, 2);
            sample = static_cast<std::uint16_t>((sample << 8) | (sample >> 8));
            std::memcpy(filtered + i, &sample, 2);
        }
    }
}

// The image data: the filtered rows, coded a block of rows at a time, in data chunks. The
// coded bytes are taken after every block, so that the coder's buffer stays in the cache.
void appendImageData(QByteArray& png, const QImage& image, int bitDepth)
{
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(bitDepth / 8);
    std::vector<std::uint8_t> block(deflateBlockBytes + rowBytes);
    std::size_t blockFill = 0;
    LibUtils::HuffmanDeflater deflater;
    int chunk = openChunk(png, "IDAT");
    const auto takeCodedBytes = [&] {
        png.append(reinterpret_cast<const char*>(deflater.bytes()), static_cast<int>(deflater.byteCount()));
        deflater.clearBytes();
    };
    for (int row = 0; row < image.height(); ++row) {
        filterRow(image, row, bitDepth, block.data() + blockFill);
        blockFill += rowBytes;
        if (blockFill >= deflateBlockBytes) {
            deflater.addBlock(block.data(), blockFill);
            blockFill = 0;
            takeCodedBytes();
            if (static_cast<std::size_t>(png.size() - chunk) >= dataChunkBytes) {
                closeChunk(png, chunk);
                chunk = openChunk(png, "IDAT");
            }
        }
    }
    deflater.addBlock(block.data(), blockFill);
    deflater.finish();
    takeCodedBytes();
    closeChunk(png, chunk);
}

void encodeGreyPng(const QImage& image, int bitDepth, QByteArray& png)
{
    png.resize(0);
    png.reserve(static_cast<int>(std::min<qsizetype>(image.sizeInBytes() + image.height() + 4096, 0x7fffffff)));
    png.append(pngSignature, sizeof pngSignature);
    appendHeader(png, image, bitDepth);
    appendImageData(png, image, bitDepth);
    appendChunk(png, "IEND", nullptr, 0);
}

void encodeNullImagePng(QByteArray& png)
{
    QImage pixel(1, 1, QImage::Format_Grayscale8);
    pixel.fill(0);
    png.resize(0);
    png.append(pngSignature, sizeof pngSignature);
    appendHeader(png, pixel, 8);
    appendChunk(png, nullImageChunkType, nullptr, 0);
    appendImageData(png, pixel, 8);
    appendChunk(png, "IEND", nullptr, 0);
}

} // namespace

void encodePngInto(const QImage& image, QByteArray& png)
{
    if (image.isNull()) {
        encodeNullImagePng(png);
        return;
    }
    if (image.format() == QImage::Format_Grayscale16) {
        encodeGreyPng(image, 16, png);
        return;
    }
    if (image.format() == QImage::Format_Grayscale8) {
        encodeGreyPng(image, 8, png);
        return;
    }
    png.resize(0);
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG", 80)) {
        throw LibUtils::RuntimeError(L"Unable to encode a chamber image as PNG");
    }
}

QByteArray encodePng(const QImage& image)
{
    QByteArray png;
    encodePngInto(image, png);
    return png;
}

} // namespace Vostra::LibOrvidQt::IO
