#include "LzwStrip.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Vostra::LibImageProcessing {

namespace {

constexpr unsigned kClearCode = 256;
constexpr unsigned kEndCode = 257;
constexpr unsigned kFirstFreeCode = 258;
constexpr unsigned kFirstWidth = 9;
constexpr unsigned kLastWidth = 12;

// The codes of a strip, most significant bit first.
class CodeReader {
public:
    CodeReader(const unsigned char* codes, std::size_t size) : m_codes(codes), m_size(size) {}

    // The next code of `width` bits; false when the strip has fewer bits left.
    bool next(unsigned width, unsigned& code)
    {
        if (m_count < width) {
            refill();
            if (m_count < width) {
                return false;
            }
        }
        m_count -= width;
        code = static_cast<unsigned>(m_bits >> m_count) & ((1U << width) - 1U);
        return true;
    }

private:
    void refill()
    {
        if (m_next + 4 <= m_size && m_count <= 32) {
            const unsigned char* p = m_codes + m_next;
            const std::uint64_t word = (std::uint64_t{p[0]} << 24) | (std::uint64_t{p[1]} << 16) |
                                       (std::uint64_t{p[2]} << 8) | std::uint64_t{p[3]};
            m_bits = (m_bits << 32) | word;
            m_count += 32;
            m_next += 4;
            return;
        }
        while (m_count <= 56 && m_next < m_size) {
            m_bits = (m_bits << 8) | m_codes[m_next++];
            m_count += 8;
        }
    }

    const unsigned char* m_codes;
    std::size_t m_size;
    std::size_t m_next = 0;
    std::uint64_t m_bits = 0;
    unsigned m_count = 0;
};

} // namespace

bool LzwStripDecoder::decode(const unsigned char* codes, std::size_t size, std::size_t wanted)
{
    if (wanted > std::numeric_limits<std::uint32_t>::max() - kLiterals - kBlock) {
        return false;
    }
    if (m_buffer.size() < kLiterals + wanted + kBlock) {
        m_buffer.resize(kLiterals + wanted + kBlock);
        for (unsigned value = 0; value < kLiterals; ++value) {
            m_buffer[value] = static_cast<unsigned char>(value);
        }
    }
    unsigned char* const base = m_buffer.data();
    for (unsigned value = 0; value < kLiterals; ++value) {
        m_start[value] = value;
        m_length[value] = 1;
    }
    CodeReader reader(codes, size);
    unsigned width = kFirstWidth;
    unsigned freeCode = kFirstFreeCode;
    std::size_t position = kLiterals;
    const std::size_t end = kLiterals + wanted;
    // The string written last: none yet, or none since the last clear code.
    std::size_t lastStart = 0;
    unsigned lastLength = 0;
    bool cleared = false;
    while (position < end) {
        unsigned code = 0;
        if (!reader.next(width, code)) {
            return false;
        }
        if (code == kClearCode) {
            width = kFirstWidth;
            freeCode = kFirstFreeCode;
            lastLength = 0;
            cleared = true;
            continue;
        }
        // The first code after a clear is a byte, and adds nothing to the table.
        if (!cleared || code == kEndCode || (lastLength == 0 && code >= kLiterals) || freeCode >= kTableSize) {
            return false;
        }
        unsigned length = 0;
        if (lastLength == 0) {
            base[position] = static_cast<unsigned char>(code);
            length = 1;
        } else if (code < freeCode) {
            length = m_length[code];
            const unsigned char* source = base + m_start[code];
            if (length <= kBlock) {
                // Read whole before it is written: the block may reach into the string's own place.
                unsigned char block[kBlock];
                std::memcpy(block, source, kBlock);
                std::memcpy(base + position, block, kBlock);
            } else {
                std::memcpy(base + position, source, std::min<std::size_t>(length, end - position));
            }
        } else if (code == freeCode) {
            // The last string and its own first byte.
            length = lastLength + 1;
            const std::size_t room = end - position;
            std::memcpy(base + position, base + lastStart, std::min<std::size_t>(lastLength, room));
            if (room > lastLength) {
                base[position + lastLength] = base[lastStart];
            }
        } else {
            return false;
        }
        if (lastLength != 0) {
            // The last string and the first byte of this one, which follows it in the strip.
            m_start[freeCode] = static_cast<std::uint32_t>(lastStart);
            m_length[freeCode] = static_cast<std::uint16_t>(lastLength + 1);
            ++freeCode;
            // The width grows one code early, as TIFF's LZW has it.
            if (freeCode == (1U << width) - 1U && width < kLastWidth) {
                ++width;
            }
        }
        lastStart = position;
        lastLength = length;
        position += length;
    }
    return true;
}

void undoHorizontalPredictor(unsigned char* samples, std::size_t rows, std::size_t width, std::size_t bytesPerSample)
{
    for (std::size_t row = 0; row < rows; ++row) {
        if (bytesPerSample == 2) {
            unsigned char* const start = samples + row * width * 2;
            std::uint16_t previous = 0;
            std::memcpy(&previous, start, 2);
            for (std::size_t i = 1; i < width; ++i) {
                std::uint16_t sample = 0;
                std::memcpy(&sample, start + 2 * i, 2);
                previous = static_cast<std::uint16_t>(previous + sample);
                std::memcpy(start + 2 * i, &previous, 2);
            }
        } else {
            unsigned char* const start = samples + row * width;
            for (std::size_t i = 1; i < width; ++i) {
                start[i] = static_cast<unsigned char>(start[i] + start[i - 1]);
            }
        }
    }
}

} // namespace Vostra::LibImageProcessing
