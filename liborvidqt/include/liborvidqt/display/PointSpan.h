#pragma once
// Points held elsewhere (a chamber's series, a curve's samples), read in place.

#include <QPointF>
#include <QVector>

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvidQt {

struct PointSpan {
    const QPointF* points = nullptr;
    std::size_t size = 0;
};

// One span per part, in order.
inline std::vector<PointSpan> spansOf(const std::vector<QVector<QPointF>>& parts)
{
    std::vector<PointSpan> spans;
    spans.reserve(parts.size());
    for (const auto& part : parts) {
        spans.push_back({part.constData(), static_cast<std::size_t>(part.size())});
    }
    return spans;
}

} // namespace Vostra::LibOrvidQt
