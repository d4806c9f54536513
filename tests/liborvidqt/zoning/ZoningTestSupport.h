#pragma once
// Helpers that several zoning tests share.

#include <QPolygonF>

#include <functional>
#include <utility>
#include <vector>

namespace ZoningTests {

using Vertices = std::vector<std::pair<double, double>>;

// The polygon as its vertex list, for readable failures.
inline Vertices verticesOf(const QPolygonF& polygon)
{
    Vertices vertices;
    for (const QPointF& vertex : polygon) {
        vertices.emplace_back(vertex.x(), vertex.y());
    }
    return vertices;
}

// Counts the calls of its callback.
struct SignalCounter {
    int count = 0;
    std::function<void()> callback()
    {
        return [this] { ++count; };
    }
};

} // namespace ZoningTests
