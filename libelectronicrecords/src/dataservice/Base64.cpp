/*
 * Decodes standard and URL-safe Base64 with one shared decoder and a lookup table for each
 * alphabet. Padding is checked and stripped first, then the remaining characters are turned into
 * bytes. The standard form tolerates white space and insists on padding; the URL form does the
 * opposite on both. Bad input throws std::runtime_error.
 */
#include "libelectronicrecords/dataservice/Base64.h"

#include <array>
#include <stdexcept>

namespace Vostra::LibElectronicRecords::Impl {
namespace {

constexpr int notInAlphabet = -1;

std::array<int, 256> alphabet(char plus62, char slash63)
{
    std::array<int, 256> table{};
    table.fill(notInAlphabet);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // The cast to unsigned char keeps bytes above 127 from becoming negative indexes where
        // char is signed; decode does the same.
        table[static_cast<unsigned char>(letters[i])] = static_cast<int>(i);
    }
    table[static_cast<unsigned char>(plus62)] = 62;
    table[static_cast<unsigned char>(slash63)] = 63;
    return table;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Decodes the characters of `text` (padding already removed) with `table`.
std::string decode(const std::string& text, const std::array<int, 256>& table, bool skipSpace)
{
    std::string bytes;
    unsigned buffer = 0;
    int bits = 0;
    std::size_t count = 0;
    for (const char c : text) {
        if (skipSpace && isSpace(c)) {
            continue;
        }
        const int value = table[static_cast<unsigned char>(c)];
        if (value == notInAlphabet) {
            throw std::runtime_error("Invalid input: not within alphabet");
        }
        // For "TWE", T=19 and W=22 give 1238 with 12 bits, and 1238 >> 4 is 77, "M". E=4 makes
        // 79236 with 10 bits, and the low byte of 79236 >> 2 is 97, "a". Bits already used stay in
        // the buffer until they are shifted out; the 0xFF mask hides them.
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        ++count;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xFFu));
        }
    }
    // One character beyond a full group of four carries 6 bits, too few for a byte.
    if (count % 4 == 1) {
        throw std::runtime_error("Invalid input: incorrect length");
    }
    return bytes;
}

// `text` without its trailing "=" (and white space around them when allowed); throws when
// the padding does not fit the length.
std::string withoutPadding(const std::string& text, bool skipSpace, bool paddingRequired)
{
    std::string core;
    std::size_t padding = 0;
    std::size_t characters = 0;
    for (const char c : text) {
        if (skipSpace && isSpace(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        // Padding may stand only at the end, so "TQ==TQ" fails here.
        if (padding != 0) {
            throw std::runtime_error("Invalid input: incorrect padding");
        }
        core.push_back(c);
        ++characters;
    }
    // "TQ==" fits with 2 + 2 = 4, while "TQ=" fails. "TQ" without padding fails only where padding
    // is required.
    if (padding > 2 || (padding != 0 && (characters + padding) % 4 != 0) ||
        (paddingRequired && characters % 4 != 0 && padding == 0)) {
        throw std::runtime_error("Invalid input: incorrect padding");
    }
    return core;
}

} // namespace

std::string decodeBase64(const std::string& text)
{
    static const std::array<int, 256> table = alphabet('+', '/');
    // White space has already been dropped by the padding step, so decode need not skip it.
    return decode(withoutPadding(text, true, true), table, false);
}

std::string decodeBase64Url(const std::string& text)
{
    static const std::array<int, 256> table = alphabet('-', '_');
    return decode(withoutPadding(text, false, false), table, false);
}

} // namespace Vostra::LibElectronicRecords::Impl
