#include "libutils/VostraVersion.h"

#include "libutils/TextConversion.h"

#include <limits>
#include <regex>

namespace Vostra::LibUtils {

namespace {
const wchar_t* const formatError = L"Expected version format is: generation.major.minor.state";

// Decimal digits to a 32-bit number; false when the value does not fit.
bool toUint32(const std::string& digits, std::uint32_t& out)
{
    std::uint64_t value = 0;
    for (const char c : digits) {
        // The subtraction relies on the caller passing digits only. Checking the limit after each
        // digit keeps the 64-bit value from wrapping, however long the text: 4294967295 passes,
        // 4294967296 is refused.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}
} // namespace

tl::expected<VostraVersion, std::wstring> VostraVersion::fromString(const std::string& text)
{
    static const std::regex pattern(R"(([0-9]+)\.([0-9]+)\.([0-9]+)\.([0-9]+))");
    std::smatch match;
    // The whole text must match, so a trailing space or a fifth number is an error.
    if (!std::regex_match(text, match, pattern)) {
        return tl::make_unexpected(std::wstring(formatError));
    }
    VostraVersion version;
    std::uint32_t* fields[] = {&version.generation, &version.major, &version.minor, &version.state};
    for (std::size_t i = 0; i < 4; ++i) {
        // Group 0 is the whole match, so the numbers start at group 1.
        if (!toUint32(match[i + 1].str(), *fields[i])) {
            return tl::make_unexpected(std::wstring(formatError));
        }
    }
    return version;
}

std::wstring VostraVersion::toWString() const
{
    return std::to_wstring(generation) + L"." + std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." +
           std::to_wstring(state);
}

std::string VostraVersion::toString() const
{
    return wideToUtf8(toWString());
}

std::wostream& operator<<(std::wostream& stream, const VostraVersion& version)
{
    return stream << version.toWString();
}

} // namespace Vostra::LibUtils
