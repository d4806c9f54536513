#include "liborvidqt/io/zvx/FormNumbers.h"

#include <charconv>
#include <cmath>
#include <cwctype>
#include <limits>
#include <stdexcept>

namespace Vostra::LibOrvidQt::IO {

namespace {

std::uint64_t leadingUnsigned(const std::wstring& text, std::uint64_t maximum, const char* name)
{
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) {
        negative = text[at] == L'-';
        ++at;
    }
    if (at >= text.size() || text[at] < L'0' || text[at] > L'9') {
        throw std::invalid_argument(std::string("invalid ") + name + " argument");
    }
    std::uint64_t value = 0;
    bool overflow = false;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        const auto digit = static_cast<std::uint64_t>(text[at] - L'0');
        if (value > (maximum - digit) / 10) {
            overflow = true;
        } else {
            value = value * 10 + digit;
        }
    }
    if (overflow || (negative && value != 0)) {
        throw std::out_of_range(std::string(name) + " argument out of range");
    }
    return value;
}

} // namespace

std::uint32_t formStoul(const std::wstring& text)
{
    return static_cast<std::uint32_t>(leadingUnsigned(text, std::numeric_limits<std::uint32_t>::max(), "stoul"));
}

std::uint64_t formStoull(const std::wstring& text)
{
    return leadingUnsigned(text, std::numeric_limits<std::uint64_t>::max(), "stoull");
}

double formStod(const std::wstring& text)
{
    // from_chars reads the C locale's numbers whatever locale the application set.
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) {
        ++at;
    }
    if (at < text.size() && text[at] == L'+') {
        ++at;
    }
    std::string ascii;
    for (; at < text.size() && text[at] > 0 && text[at] < 128; ++at) {
        ascii.push_back(static_cast<char>(text[at]));
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error == std::errc::invalid_argument || end == ascii.data() || !std::isfinite(value)) {
        throw std::invalid_argument("invalid stod argument");
    }
    if (error == std::errc::result_out_of_range) {
        throw std::out_of_range("stod argument out of range");
    }
    return value;
}

} // namespace Vostra::LibOrvidQt::IO
