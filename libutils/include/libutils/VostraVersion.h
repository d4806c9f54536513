#pragma once

#include <tl/expected.hpp>

#include <cstdint>
#include <ostream>
#include <string>

namespace Vostra::LibUtils {

// A four-number version: generation.major.minor.state.
struct VostraVersion {
    std::uint32_t generation = 0;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t state = 0;

    constexpr VostraVersion() = default;
    constexpr VostraVersion(std::uint32_t g, std::uint32_t ma, std::uint32_t mi, std::uint32_t s)
        : generation(g), major(ma), minor(mi), state(s)
    {
    }

    static tl::expected<VostraVersion, std::wstring> fromString(const std::string& text);
    std::wstring toWString() const;
    std::string toString() const;

    friend bool operator==(const VostraVersion& a, const VostraVersion& b)
    {
        return a.generation == b.generation && a.major == b.major && a.minor == b.minor && a.state == b.state;
    }
    friend bool operator!=(const VostraVersion& a, const VostraVersion& b) { return !(a == b); }
};

std::wostream& operator<<(std::wostream& stream, const VostraVersion& version);

} // namespace Vostra::LibUtils
