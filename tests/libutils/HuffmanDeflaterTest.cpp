#include "libutils/HuffmanDeflater.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Vostra::LibUtils::HuffmanDeflater;

// The stream of the data cut into blocks of `blockBytes`, with the coded bytes taken after
// every block, as a caller that writes them on does.
Bytes deflated(const Bytes& data, std::size_t blockBytes)
{
    HuffmanDeflater deflater;
    Bytes stream;
    const auto take = [&] {
        stream.insert(stream.end(), deflater.bytes(), deflater.bytes() + deflater.byteCount());
        deflater.clearBytes();
    };
    for (std::size_t start = 0; start < data.size(); start += blockBytes) {
        deflater.addBlock(data.data() + start, std::min(blockBytes, data.size() - start));
        take();
    }
    deflater.finish();
    take();
    return stream;
}

// zlib's inflation of the whole stream, checksum included; fails on bytes left over.
Bytes inflated(const Bytes& stream, std::size_t expectedSize)
{
    Bytes data(expectedSize + 1);
    uLongf dataSize = static_cast<uLongf>(data.size());
    uLong streamSize = static_cast<uLong>(stream.size());
    const int result = uncompress2(data.data(), &dataSize, stream.data(), &streamSize);
    EXPECT_EQ(result, Z_OK);
    EXPECT_EQ(streamSize, stream.size()) << "bytes after the end of the stream";
    data.resize(dataSize);
    return data;
}

Bytes randomBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes data(size);
    for (std::uint8_t& byte : data) {
        byte = static_cast<std::uint8_t>(random());
    }
    return data;
}

// Symbol k occurs as often as the k-th Fibonacci number: an unlimited Huffman code would be
// 26 bits deep, so the lengths must be cut to 15.
Bytes fibonacciBytes()
{
    Bytes data;
    std::uint32_t previous = 1;
    std::uint32_t count = 1;
    for (std::uint8_t symbol = 0; symbol < 27; ++symbol) {
        data.insert(data.end(), count, symbol);
        const std::uint32_t next = previous + count;
        previous = count;
        count = next;
    }
    std::shuffle(data.begin(), data.end(), std::mt19937(7));
    return data;
}

// Bytes around zero, as filtered images give them: most near 0 and 255.
Bytes filteredLikeBytes(std::size_t size)
{
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 6.0);
    Bytes data(size);
    for (std::uint8_t& byte : data) {
        byte = static_cast<std::uint8_t>(static_cast<int>(std::lround(noise(random))) & 0xff);
    }
    return data;
}

Bytes everyByteValue()
{
    Bytes data(256);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(255 - i);
    }
    return data;
}

struct Case {
    std::string name;
    Bytes data;
    std::size_t blockBytes;
};

TEST(HuffmanDeflaterTest, StreamsInflateToTheirData)
{
    const std::vector<Case> cases{
        {"one byte", {0x5a}, 64},
        {"one value only", Bytes(100000, 0x41), 1 << 16},
        {"one value in blocks of one byte", Bytes(9, 0), 1},
        {"every byte value", everyByteValue(), 256},
        {"random, blocks that end in every phase of the writer", randomBytes(1000, 1), 7},
        {"random, blocks of 100 KiB and a short last one", randomBytes(250000, 2), 100 << 10},
        {"lengths cut to 15 bits", fibonacciBytes(), 1 << 20},
        {"filtered image bytes", filteredLikeBytes(300000), 1 << 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inflated(deflated(c.data, c.blockBytes), c.data.size()), c.data);
    }
}

TEST(HuffmanDeflaterTest, EmptyDataIsAnEmptyStream)
{
    // Header, a last block with fixed codes holding only its end, and the checksum 1.
    EXPECT_EQ(deflated({}, 64), (Bytes{0x78, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
}

// An optimal code in each block: no larger than zlib's Huffman-only coding of the same blocks,
// but for the description of the codes.
TEST(HuffmanDeflaterTest, CodesAreAsShortAsZlibs)
{
    const Bytes data = filteredLikeBytes(16000);
    Bytes zlibStream(compressBound(static_cast<uLong>(data.size())));
    z_stream zlib{};
    ASSERT_EQ(deflateInit2(&zlib, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_HUFFMAN_ONLY), Z_OK);
    zlib.next_in = const_cast<Bytef*>(data.data());
    zlib.avail_in = static_cast<uInt>(data.size());
    zlib.next_out = zlibStream.data();
    zlib.avail_out = static_cast<uInt>(zlibStream.size());
    ASSERT_EQ(deflate(&zlib, Z_FINISH), Z_STREAM_END);
    const std::size_t zlibSize = zlib.total_out;
    deflateEnd(&zlib);

    const std::size_t ourSize = deflated(data, data.size()).size();
    EXPECT_LE(ourSize, zlibSize + 8);
}

} // namespace
