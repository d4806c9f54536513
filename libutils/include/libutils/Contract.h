#pragma once
// Contract checks of the project: a broken precondition or a lossy narrowing
// conversion ends the process at once, with a line on standard error.

#include <cstdlib>
#include <limits>
#include <type_traits>
#include <utility>

namespace Vostra::LibUtils {

[[noreturn]] void contractViolation(const char* condition, const char* file, int line) noexcept;

namespace Detail {

// 2 to the power of the value bits of the integer type I, as the floating type F (exact).
template <class F, class I> constexpr F twoToTheDigitsOf() noexcept
{
    F result = 1;
    for (int i = 0; i < std::numeric_limits<I>::digits; ++i) {
        result *= 2;
    }
    return result;
}

// Whether static_cast<T>(value) is defined and keeps the value's integer part: decided
// before any cast, since an out-of-range floating value makes the cast undefined.
template <class T, class U> constexpr bool castIsDefined(U value) noexcept
{
    if constexpr (std::is_integral_v<T> && std::is_integral_v<U>) {
        if constexpr (std::is_signed_v<U> && !std::is_signed_v<T>) {
            return value >= 0 && static_cast<std::make_unsigned_t<U>>(value) <= std::numeric_limits<T>::max();
        } else if constexpr (!std::is_signed_v<U> && std::is_signed_v<T>) {
            return value <= static_cast<std::make_unsigned_t<T>>(std::numeric_limits<T>::max());
        } else {
            return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
        }
    } else if constexpr (std::is_integral_v<T>) {
        // Floating to integer: the truncated value must lie in [min, max]; NaN fails both tests.
        constexpr U upper = twoToTheDigitsOf<U, T>();
        constexpr U lower = std::is_signed_v<T> ? -upper : U{0};
        return value >= lower && value < upper;
    } else if constexpr (std::is_floating_point_v<U> && sizeof(T) < sizeof(U)) {
        // To a narrower floating type: finite values beyond its range are undefined.
        return !(value == value) || value == std::numeric_limits<U>::infinity() ||
               value == -std::numeric_limits<U>::infinity() ||
               (value >= static_cast<U>(std::numeric_limits<T>::lowest()) &&
                value <= static_cast<U>(std::numeric_limits<T>::max()));
    } else {
        // Integer to floating, or to a floating type at least as wide: always in range.
        return true;
    }
}

} // namespace Detail

// Converts `value` to T; ends the process when the value is out of T's range (tested before
// the cast), or does not survive the round trip (a lost fraction, lost digits, a NaN).
template <class T, class U>
constexpr T narrow(U value) noexcept
{
    static_assert(std::is_arithmetic_v<T> && std::is_arithmetic_v<U>, "narrow works on numbers");
    if (!Detail::castIsDefined<T>(value)) {
        contractViolation("narrow: value out of range", __FILE__, __LINE__);
    }
    const T result = static_cast<T>(value);
    // The way back is tested too: an integer rounded up to a float can leave the integer's range.
    if (!Detail::castIsDefined<U>(result) || static_cast<U>(result) != value) {
        contractViolation("narrow: lossy conversion", __FILE__, __LINE__);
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
