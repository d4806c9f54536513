#include "liborvidqt/zoning/ZoneTexts.h"

#include <gsl/narrow>

#include <cmath>
#include <cstdint>
#include <limits>

namespace Vostra::LibOrvidQt::Zoning {

namespace {

std::int32_t roundedCoordinate(double value)
{
    const double rounded = std::round(value);
    // Checked before the conversion, which would be undefined for a value out of range.
    if (!(rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
        throw gsl::narrowing_error{};
    }
    return gsl::narrow<std::int32_t>(rounded);
}

} // namespace

std::wstring pointToText(const QPointF& point)
{
    const std::int32_t y = roundedCoordinate(point.y());
    const std::int32_t x = roundedCoordinate(point.x());
    return std::to_wstring(x) + L";" + std::to_wstring(y);
}

std::wstring polygonToText(const QVector<QPointF>& polygon)
{
    std::wstring text;
    for (const QPointF& vertex : polygon) {
        text += L"; (" + pointToText(vertex) + L")";
    }
    return text.size() >= 2 ? text.substr(2) : text;
}

std::wstring boundsToText(double low, double high)
{
    return pointToText(QPointF(low, high));
}

} // namespace Vostra::LibOrvidQt::Zoning
