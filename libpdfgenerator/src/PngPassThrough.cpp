/*
 * Walks through the chunks of a PNG file and collects its compressed rows for direct use in a PDF.
 * passThroughPngRows checks signature, bounds and checksum of each chunk before using it, takes
 * the dimensions from IHDR and joins the IDAT data up to IEND. Whatever it cannot pass on
 * unchanged ends in std::nullopt.
 */
#include "PngPassThrough.h"

#include <zlib.h>

#include <array>
#include <cstdint>

namespace Vostra::LibPdfGenerator::Impl {

namespace {

constexpr std::string_view pngSignature("\x89PNG\r\n\x1a\n", 8);
// PNG's own limit for a dimension and for a chunk's length.
constexpr std::uint32_t largestPngValue = 0x7fffffffU;

// The caller must make sure that four bytes follow at. The casts to unsigned char keep bytes from
// 0x80 up from being sign-extended; 00 00 01 2C reads as 300.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at)
{
    return (std::uint32_t(static_cast<unsigned char>(bytes[at])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 3]));
}

// A PNG checksum covers the chunk's type and data but not its length field.
bool crcMatches(std::string_view type_and_data, std::uint32_t stored)
{
    const auto computed = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(type_and_data.data()),
                                static_cast<uInt>(type_and_data.size()));
    return computed == stored;
}

} // namespace

std::optional<PngRows> passThroughPngRows(std::string_view file_bytes)
{
    if (file_bytes.substr(0, pngSignature.size()) != pngSignature) {
        return std::nullopt;
    }
    PngRows rows;
    bool headerSeen = false;
    std::size_t at = pngSignature.size();
    while (true) {
        // Length, type and checksum take 12 bytes even in an empty chunk. at never passes the end,
        // so the subtraction cannot wrap, and a file that ends before IEND stops here.
        if (file_bytes.size() - at < 12) {
            return std::nullopt;
        }
        const std::uint32_t length = bigEndian32(file_bytes, at);
        if (length > largestPngValue || file_bytes.size() - at - 12 < length) {
            return std::nullopt;
        }
        const std::string_view type = file_bytes.substr(at + 4, 4);
        const std::string_view data = file_bytes.substr(at + 8, length);
        if (!crcMatches(file_bytes.substr(at + 4, 4 + std::size_t(length)), bigEndian32(file_bytes, at + 8 + length))) {
            return std::nullopt;
        }
        at += 12 + std::size_t(length);
        if (!headerSeen) {
            if (type != "IHDR" || length != 13) {
                return std::nullopt;
            }
            rows.width = bigEndian32(data, 0);
            rows.height = bigEndian32(data, 4);
            const int bitDepth = static_cast<unsigned char>(data[8]);
            const int colourType = static_cast<unsigned char>(data[9]);
            // Compression, filter and interlace method; 0 in the last means not interlaced.
            const bool plainLayout = data[10] == 0 && data[11] == 0 && data[12] == 0;
            if (rows.width == 0 || rows.height == 0 || rows.width > largestPngValue ||
                rows.height > largestPngValue || bitDepth != 8 || (colourType != 0 && colourType != 2) ||
                !plainLayout) {
                return std::nullopt;
            }
            rows.colours = colourType == 2 ? 3 : 1;
            headerSeen = true;
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream, so they are joined in file order.
            rows.deflatedRows.append(data);
        } else if (type == "IEND") {
            break;
        } else if (type == "tRNS") {
            return std::nullopt;
        } else if ((static_cast<unsigned char>(type[0]) & 0x20) == 0 && type != "PLTE") {
            // A critical chunk this reader does not know changes how the rows read.
            return std::nullopt;
        }
    }
    if (rows.deflatedRows.empty()) {
        return std::nullopt;
    }
    return rows;
}

} // namespace Vostra::LibPdfGenerator::Impl
