#pragma once

#include "libutils/Rounding.h"

#include <array>
#include <cstddef>

namespace Vostra::LibUtils {

// A point of fixed dimension; for N = 2 the coordinates are x (column) then y (row).
template <class T, std::size_t N>
struct Point {
    std::array<T, N> coordinates{};

    constexpr Point() = default;
    template <class... Values, class = std::enable_if_t<sizeof...(Values) == N>>
    constexpr Point(Values... values) : coordinates{static_cast<T>(values)...}
    {
    }

    constexpr T& operator[](std::size_t i) { return coordinates[i]; }
    constexpr const T& operator[](std::size_t i) const { return coordinates[i]; }

    constexpr T& x() { return coordinates[0]; }
    constexpr const T& x() const { return coordinates[0]; }
    template <std::size_t M = N, class = std::enable_if_t<(M >= 2)>>
    constexpr T& y() { return coordinates[1]; }
    template <std::size_t M = N, class = std::enable_if_t<(M >= 2)>>
    constexpr const T& y() const { return coordinates[1]; }

    friend constexpr bool operator==(const Point& a, const Point& b) { return a.coordinates == b.coordinates; }
    friend constexpr bool operator!=(const Point& a, const Point& b) { return !(a == b); }
    friend constexpr bool operator<(const Point& a, const Point& b) { return a.coordinates < b.coordinates; }
};

using SizePoint = Point<std::size_t, 2>;

// Scales both coordinates, rounding halves away from zero; the factor must be positive and finite.
inline SizePoint operator*(const SizePoint& p, double factor)
{
    return {roundToSize(static_cast<double>(p.x()) * factor), roundToSize(static_cast<double>(p.y()) * factor)};
}

inline SizePoint operator/(const SizePoint& p, double factor)
{
    return {roundToSize(static_cast<double>(p.x()) / factor), roundToSize(static_cast<double>(p.y()) / factor)};
}

} // namespace Vostra::LibUtils
