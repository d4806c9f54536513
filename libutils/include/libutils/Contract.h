#pragma once
// Contract checks of the project: a broken precondition or a lossy narrowing
// conversion ends the process at once, with a line on standard error.

#include <cstdlib>
#include <type_traits>
#include <utility>

namespace Vostra::LibUtils {

[[noreturn]] void contractViolation(const char* condition, const char* file, int line) noexcept;

// Converts `value` to T; ends the process when the value does not survive the
// round trip or changes sign.
template <class T, class U>
constexpr T narrow(U value) noexcept
{
    static_assert(std::is_arithmetic_v<T> && std::is_arithmetic_v<U>, "narrow works on numbers");
    const T result = static_cast<T>(value);
    if constexpr (std::is_floating_point_v<U> && !std::is_floating_point_v<T>) {
        // A NaN or an out-of-range value would make the cast undefined.
        if (!(value == value) || static_cast<U>(result) != value) {
            contractViolation("narrow: lossy conversion", __FILE__, __LINE__);
        }
    } else if (static_cast<U>(result) != value) {
        contractViolation("narrow: lossy conversion", __FILE__, __LINE__);
    }
    if constexpr (std::is_signed_v<T> != std::is_signed_v<U>) {
        if ((result < T{}) != (value < U{})) {
            contractViolation("narrow: sign changed", __FILE__, __LINE__);
        }
    }
    return result;
}

} // namespace Vostra::LibUtils

#define VEXOR_EXPECTS(condition)                                                            \
    ((condition) ? static_cast<void>(0)                                                     \
                 : ::Vostra::LibUtils::contractViolation("precondition: " #condition, __FILE__, __LINE__))

#define VEXOR_ENSURES(condition)                                                            \
    ((condition) ? static_cast<void>(0)                                                     \
                 : ::Vostra::LibUtils::contractViolation("postcondition: " #condition, __FILE__, __LINE__))
