/*
 * Converts wide texts and reals into the bytes the export writes. exportUtf8 reads one code point
 * at a time, joins surrogate pairs where wchar_t has 16 bits, swaps what isExportable rejects for
 * U+FFFD and lets appendUtf8 encode the rest. fixedSixDecimals works apart from this and handles
 * the values that are not finite itself.
 */
#include "io/export/ExportText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace Vostra::LibOrvidQt::IO::Impl {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isExportable(char32_t code)
{
    const bool controlCharacter = (code < 0x20 && code != U'\t' && code != U'\n' && code != U'\r') ||
                                  (code >= 0x7F && code <= 0x9F);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return !controlCharacter && !surrogate && code != 0xFFFE && code != 0xFFFF && code <= 0x10FFFF;
}

// Expects a code that passed isExportable or the replacement character; the length follows from
// the value. U+20AC falls in the three-byte range and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string exportUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Going through the unsigned type keeps a signed 16-bit wchar_t from being sign-extended
        // into a huge code.
        auto code = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
        // Where wide texts are UTF-16, a surrogate pair is one character.
        if constexpr (sizeof(wchar_t) == 2) {
            if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size()) {
                const auto low = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i + 1]));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600. The extra step of i then skips the low half.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        appendUtf8(out, isExportable(code) ? code : replacementCharacter);
    }
    return out;
}

std::string fixedSixDecimals(double value)
{
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // The largest double has 309 digits before the point.
    std::array<char, 330> buffer{};
    // Sign, 309 digits, point and six decimals make 317 characters at most, so the buffer
    // suffices. to_chars adds no terminating zero, hence the string is built up to result.ptr.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
    return std::string(buffer.data(), result.ptr);
}

} // namespace Vostra::LibOrvidQt::IO::Impl
