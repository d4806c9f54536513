#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vostra::LibUtils {

// A zlib stream (RFC 1950) of deflate blocks (RFC 1951) that hold literals only, each block
// coded with a Huffman code of its own bytes: no search for repeated strings, which on noisy
// data such as filtered camera images finds little and costs most of a deflate coder's time.
// The stream is coded as the blocks come; the caller takes the coded bytes when it likes.
class HuffmanDeflater {
public:
    // Starts the stream with its header.
    HuffmanDeflater();

    // Codes `size` bytes as one block with a code fitted to them; no block for 0 bytes.
    // Blocks of some ten kilobytes upwards keep the cost of the code's description small.
    void addBlock(const std::uint8_t* data, std::size_t size);

    // Ends the stream with a last, empty block and the checksum of the data. No block may follow.
    void finish();

    // The coded bytes since the last `clearBytes`: whole bytes only, the bits of an unfinished
    // byte stay in the coder until more follow or the stream is finished.
    const std::uint8_t* bytes() const { return m_bytes.data(); }
    std::size_t byteCount() const { return m_byteCount; }
    void clearBytes() { m_byteCount = 0; }

private:
    class BitWriter;

    void reserve(std::size_t moreBytes);

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_byteCount = 0;
    std::uint64_t m_bits = 0;
    unsigned m_bitCount = 0;
    std::uint32_t m_adler;
    bool m_finished = false;
};

} // namespace Vostra::LibUtils
