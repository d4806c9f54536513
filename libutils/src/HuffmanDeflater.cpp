#include "libutils/HuffmanDeflater.h"

#include "HuffmanCodeLengths.h"
#include "libutils/Contract.h"

#include <boost/endian/conversion.hpp>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace Vostra::LibUtils {

namespace {

constexpr unsigned maxLiteralCodeBits = 15;
constexpr unsigned maxCodeLengthCodeBits = 7;
// The byte values and the end of a block; no lengths, and one distance code that is unused.
constexpr std::size_t literalCodeCount = 257;
constexpr std::size_t endOfBlock = 256;
constexpr std::size_t codeLengthCodeCount = 19;
// The order in which a block's header gives the lengths of the code-length code.
constexpr std::array<std::uint8_t, codeLengthCodeCount> codeLengthOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                                                        11, 4, 12, 3, 13, 2, 14, 1, 15};
// Code-length symbols that repeat: the previous length 3-6 times, zero 3-10 and 11-138 times.
constexpr std::uint8_t repeatPrevious = 16;
constexpr std::uint8_t repeatZeroShort = 17;
constexpr std::uint8_t repeatZeroLong = 18;
// The most a block's header and trailing bits take, and what the writer's 8-byte stores reach
// beyond the last byte.
constexpr std::size_t blockHeaderBytes = 1024;

// A code as it goes into the stream: first bit lowest.
struct Code {
    std::uint32_t bits = 0;
    unsigned length = 0;
};

std::vector<Code> canonicalCodes(const std::vector<std::uint8_t>& lengths)
{
    std::array<unsigned, maxLiteralCodeBits + 1> lengthCount{};
    for (std::uint8_t length : lengths) {
        ++lengthCount[length];
    }
    lengthCount[0] = 0;
    std::array<std::uint32_t, maxLiteralCodeBits + 1> nextCode{};
    std::uint32_t code = 0;
    for (unsigned bits = 1; bits <= maxLiteralCodeBits; ++bits) {
        code = (code + lengthCount[bits - 1]) << 1;
        nextCode[bits] = code;
    }
    std::vector<Code> codes(lengths.size());
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const unsigned length = lengths[symbol];
        if (length == 0) {
            continue;
        }
        const std::uint32_t canonical = nextCode[length]++;
        std::uint32_t reversed = 0;
        for (unsigned bit = 0; bit < length; ++bit) {
            reversed = (reversed << 1) | ((canonical >> bit) & 1u);
        }
        codes[symbol] = {reversed, length};
    }
    return codes;
}

// One symbol of the code-length code with the value of its extra bits.
struct LengthToken {
    std::uint8_t symbol;
    std::uint8_t extra;
};

unsigned extraBits(std::uint8_t symbol)
{
    switch (symbol) {
    case repeatPrevious:
        return 2;
    case repeatZeroShort:
        return 3;
    case repeatZeroLong:
        return 7;
    default:
        return 0;
    }
}

// The lengths as the block's header gives them: runs of zeros and of repeated lengths shortened.
std::vector<LengthToken> lengthTokens(const std::vector<std::uint8_t>& lengths)
{
    std::vector<LengthToken> tokens;
    for (std::size_t i = 0; i < lengths.size();) {
        const std::uint8_t length = lengths[i];
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == length) {
            ++run;
        }
        i += run;
        if (length == 0) {
            for (; run >= 11; run -= std::min<std::size_t>(run, 138)) {
                tokens.push_back({repeatZeroLong, static_cast<std::uint8_t>(std::min<std::size_t>(run, 138) - 11)});
            }
            if (run >= 3) {
                tokens.push_back({repeatZeroShort, static_cast<std::uint8_t>(run - 3)});
                run = 0;
            }
        } else {
            tokens.push_back({length, 0});
            for (--run; run >= 3; run -= std::min<std::size_t>(run, 6)) {
                tokens.push_back({repeatPrevious, static_cast<std::uint8_t>(std::min<std::size_t>(run, 6) - 3)});
            }
        }
        tokens.insert(tokens.end(), run, LengthToken{length, 0});
    }
    return tokens;
}

std::array<std::uint32_t, literalCodeCount> byteFrequencies(const std::uint8_t* data, std::size_t size)
{
    // Four tables, so that neighbouring equal bytes do not wait for each other's count.
    std::array<std::array<std::uint32_t, 256>, 4> counts{};
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        ++counts[0][data[i]];
        ++counts[1][data[i + 1]];
        ++counts[2][data[i + 2]];
        ++counts[3][data[i + 3]];
    }
    for (; i < size; ++i) {
        ++counts[0][data[i]];
    }
    std::array<std::uint32_t, literalCodeCount> frequencies{};
    for (std::size_t value = 0; value < 256; ++value) {
        frequencies[value] = counts[0][value] + counts[1][value] + counts[2][value] + counts[3][value];
    }
    frequencies[endOfBlock] = 1;
    return frequencies;
}

} // namespace

// Bits into bytes, first bit lowest, through a 64-bit word stored whole: the bytes after the
// last whole one are scratch space that the next store overwrites.
class HuffmanDeflater::BitWriter {
public:
    BitWriter(std::uint8_t* out, std::uint64_t bits, unsigned count) : m_out(out), m_bits(bits), m_count(count) {}

    // At most 16 bits.
    void put(std::uint32_t value, unsigned count)
    {
        m_bits |= std::uint64_t{value} << m_count;
        m_count += count;
        if (m_count >= 32) {
            storeWholeBytes();
        }
    }
    void put(const Code& code) { put(code.bits, code.length); }

    // Codes of at most 15 bits, three per store.
    void putBytes(const std::uint8_t* data, std::size_t size, const std::uint32_t* packedCodes)
    {
        storeWholeBytes();
        std::size_t i = 0;
        for (; i + 3 <= size; i += 3) {
            append(packedCodes[data[i]]);
            append(packedCodes[data[i + 1]]);
            append(packedCodes[data[i + 2]]);
            storeWholeBytes();
        }
        for (; i < size; ++i) {
            append(packedCodes[data[i]]);
        }
        storeWholeBytes();
    }

    // Stores the whole bytes; fewer than 8 bits stay.
    void storeWholeBytes()
    {
        const std::uint64_t word = boost::endian::native_to_little(m_bits);
        std::memcpy(m_out, &word, sizeof word);
        m_out += m_count >> 3;
        m_bits >>= m_count & ~7u;
        m_count &= 7;
    }

    // Pads the last byte with zeros.
    void storeAll()
    {
        m_count = (m_count + 7) & ~7u;
        storeWholeBytes();
    }

    std::uint8_t* end() const { return m_out; }
    std::uint64_t bits() const { return m_bits; }
    unsigned count() const { return m_count; }

private:
    // A code's bits in the low 16 bits, its length above them.
    void append(std::uint32_t packed)
    {
        m_bits |= std::uint64_t{packed & 0xffffu} << m_count;
        m_count += packed >> 16;
    }

    std::uint8_t* m_out;
    std::uint64_t m_bits;
    unsigned m_count;
};

HuffmanDeflater::HuffmanDeflater() : m_adler(static_cast<std::uint32_t>(adler32(0, nullptr, 0)))
{
    reserve(2);
    // Deflate with a 32 KiB window, the fastest level; the check bits make the pair a multiple of 31.
    m_bytes[0] = 0x78;
    m_bytes[1] = 0x01;
    m_byteCount = 2;
}

void HuffmanDeflater::reserve(std::size_t moreBytes)
{
    const std::size_t needed = m_byteCount + moreBytes + sizeof(std::uint64_t);
    if (m_bytes.size() < needed) {
        m_bytes.resize(std::max(needed, 2 * m_bytes.size()));
    }
}

void HuffmanDeflater::addBlock(const std::uint8_t* data, std::size_t size)
{
    VEXOR_EXPECTS(!m_finished);
    if (size == 0) {
        return;
    }
    m_adler = static_cast<std::uint32_t>(adler32_z(m_adler, data, size));
    const std::array<std::uint32_t, literalCodeCount> frequencies = byteFrequencies(data, size);
    std::vector<std::uint8_t> lengths = limitedCodeLengths(frequencies.data(), literalCodeCount, maxLiteralCodeBits);
    const std::vector<Code> literalCodes = canonicalCodes(lengths);
    std::array<std::uint32_t, 256> packedCodes{};
    for (std::size_t value = 0; value < 256; ++value) {
        packedCodes[value] = literalCodes[value].bits | (literalCodes[value].length << 16);
    }
    lengths.push_back(0); // the distance code
    const std::vector<LengthToken> tokens = lengthTokens(lengths);
    std::array<std::uint32_t, codeLengthCodeCount> tokenFrequencies{};
    for (const LengthToken& token : tokens) {
        ++tokenFrequencies[token.symbol];
    }
    const std::vector<std::uint8_t> tokenLengths =
        limitedCodeLengths(tokenFrequencies.data(), codeLengthCodeCount, maxCodeLengthCodeBits);
    const std::vector<Code> tokenCodes = canonicalCodes(tokenLengths);
    std::size_t sentTokenLengths = codeLengthCodeCount;
    while (sentTokenLengths > 4 && tokenLengths[codeLengthOrder[sentTokenLengths - 1]] == 0) {
        --sentTokenLengths;
    }

    reserve(2 * size + blockHeaderBytes);
    BitWriter writer(m_bytes.data() + m_byteCount, m_bits, m_bitCount);
    writer.put(0, 1);                                 // not the last block
    writer.put(2, 2);                                 // dynamic Huffman codes
    writer.put(literalCodeCount - 257, 5);            // literal/length codes beyond 257
    writer.put(0, 5);                                 // distance codes beyond one
    writer.put(static_cast<std::uint32_t>(sentTokenLengths - 4), 4);
    for (std::size_t i = 0; i < sentTokenLengths; ++i) {
        writer.put(tokenLengths[codeLengthOrder[i]], 3);
    }
    for (const LengthToken& token : tokens) {
        writer.put(tokenCodes[token.symbol]);
        writer.put(token.extra, extraBits(token.symbol));
    }
    writer.putBytes(data, size, packedCodes.data());
    writer.put(literalCodes[endOfBlock]);
    writer.storeWholeBytes();
    m_byteCount = static_cast<std::size_t>(writer.end() - m_bytes.data());
    m_bits = writer.bits();
    m_bitCount = writer.count();
}

void HuffmanDeflater::finish()
{
    VEXOR_EXPECTS(!m_finished);
    m_finished = true;
    reserve(blockHeaderBytes);
    BitWriter writer(m_bytes.data() + m_byteCount, m_bits, m_bitCount);
    writer.put(1, 1); // the last block
    writer.put(1, 2); // fixed Huffman codes
    writer.put(0, 7); // the end of the block
    writer.storeAll();
    std::uint8_t* end = writer.end();
    for (int shift = 24; shift >= 0; shift -= 8) {
        *end++ = static_cast<std::uint8_t>(m_adler >> shift);
    }
    m_byteCount = static_cast<std::size_t>(end - m_bytes.data());
    m_bits = 0;
    m_bitCount = 0;
}

} // namespace Vostra::LibUtils
