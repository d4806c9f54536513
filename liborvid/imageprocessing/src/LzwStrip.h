#pragma once
// The strips of a grey TIFF compressed with LZW, decoded without libtiff's decoder: its table
// walks each string backwards one byte at a time, where here each string is copied in one go
// from where it was first written out (every string of the table is an earlier string of the
// strip and one byte more). The bytes are those libtiff gives for a sound strip; for anything
// else (a strip that does not begin with a clear code, ends before its bytes are out, or holds
// a code beyond the table) the decoder gives up and leaves the strip to libtiff, which then
// decides as it always has.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vostra::LibImageProcessing {

class LzwStripDecoder {
public:
    // Decodes `size` bytes at `codes` into the strip's first `wanted` bytes; false, with
    // bytes() left undefined, for anything but a sound strip.
    bool decode(const unsigned char* codes, std::size_t size, std::size_t wanted);
    // The decoded bytes: `wanted` of them, writable (the predictor is undone in place).
    unsigned char* bytes() { return m_buffer.data() + kLiterals; }

private:
    // The 256 byte values, the strings of the codes below 256, lie before the strip.
    static constexpr std::size_t kLiterals = 256;
    // Strings of up to this many bytes are copied as one block, which may run that far
    // beyond the strip's end.
    static constexpr std::size_t kBlock = 16;
    static constexpr unsigned kTableSize = 4096;

    std::vector<unsigned char> m_buffer;
    std::vector<std::uint32_t> m_start = std::vector<std::uint32_t>(kTableSize);
    std::vector<std::uint16_t> m_length = std::vector<std::uint16_t>(kTableSize);
};

// Adds each sample to the one before it in each of the `rows` rows of `width` samples of 8 or
// 16 bits (`bytesPerSample`) at `samples`, in the host's byte order: TIFF's horizontal
// predictor undone, as libtiff undoes it.
void undoHorizontalPredictor(unsigned char* samples, std::size_t rows, std::size_t width, std::size_t bytesPerSample);

} // namespace Vostra::LibImageProcessing
