#include "threedee/SceneMapping.h"

#include "libutils/RuntimeError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Vostra::ThreeDee {

namespace {

// The scene axis (0 X, 1 Y, 2 Z) that takes a coordinate on `channel`, the first one not yet
// taken; 3 when none.
std::size_t axisOfChannel(const SceneAxes& axes, std::size_t channel, const std::array<bool, 3>& taken)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!taken[axis] && axes.channels[axis] == channel) {
            return axis;
        }
    }
    return 3;
}

float limitedToScene(float value)
{
    return std::min(std::max(value, 0.0F), sceneAxisLength);
}

double limitedToAxis(double value, const AxisScale& axis)
{
    return std::min(std::max(value, static_cast<double>(axis.lower)), static_cast<double>(axis.upper));
}

} // namespace

float exactFloat(std::uint64_t value)
{
    const auto converted = static_cast<float>(value);
    if (converted >= 18446744073709551616.0F || static_cast<std::uint64_t>(converted) != value) {
        throw LibUtils::RuntimeError(L"narrowing error: " + std::to_wstring(value) +
                                     L" cannot be held in single precision");
    }
    return converted;
}

AxisScale axisScaleOf(std::uint64_t minimum, std::uint64_t maximum)
{
    const float low = exactFloat(minimum);
    const float high = exactFloat(maximum);
    AxisScale axis;
    axis.lower = std::round(std::floor(low / axisBoundStep) * axisBoundStep);
    axis.upper = std::round(std::ceil(high / axisBoundStep) * axisBoundStep);
    if (axis.upper <= axis.lower) {
        axis.upper = axis.lower + axisBoundStep;
    }
    axis.scale = sceneAxisLength / (axis.upper - axis.lower);
    axis.offset = sceneAxisLength - axis.scale * axis.upper;
    return axis;
}

QStringList tickLabels(const AxisScale& axis, int count)
{
    QStringList labels;
    for (int k = 0; k < count; ++k) {
        const float value = axis.lower + static_cast<float>(k) * (axis.upper - axis.lower) / static_cast<float>(count - 1);
        labels.append(QString::number(std::abs(static_cast<double>(value)), 'g', 6));
    }
    return labels;
}

std::vector<std::pair<QVector3D, QVector3D>> volumeEdges(const LibOrvidQt::Zoning::ZoneVolume& volume,
                                                         const SceneAxes& axes)
{
    std::array<bool, 3> taken{};
    const std::size_t firstAxis = axisOfChannel(axes, volume.first_channel, taken);
    if (firstAxis < 3) {
        taken[firstAxis] = true;
    }
    const std::size_t secondAxis = axisOfChannel(axes, volume.second_channel, taken);
    if (secondAxis < 3) {
        taken[secondAxis] = true;
    }
    const auto scenePoint = [&](const QPointF& vertex, std::size_t bound) {
        std::array<double, 3> values{static_cast<double>(bound), static_cast<double>(bound),
                                     static_cast<double>(bound)};
        if (firstAxis < 3) {
            values[firstAxis] = vertex.x();
        }
        if (secondAxis < 3) {
            values[secondAxis] = vertex.y();
        }
        std::array<float, 3> scene{};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const auto value = static_cast<float>(limitedToAxis(values[axis], axes.scales[axis]));
            scene[axis] = limitedToScene(axes.scales[axis].toScene(value));
        }
        return QVector3D(scene[0], scene[1], scene[2]);
    };

    std::vector<std::pair<QVector3D, QVector3D>> edges;
    QPolygonF polygon = volume.polygon;
    // A closed polygon repeats its first vertex, which would give edges of no length.
    if (polygon.size() > 1 && polygon.isClosed()) {
        polygon.removeLast();
    }
    if (polygon.isEmpty()) {
        return edges;
    }
    const int last = polygon.size() - 1;
    const auto low = [&](int k) { return scenePoint(polygon.at(k), volume.low); };
    const auto high = [&](int k) { return scenePoint(polygon.at(k), volume.high); };
    edges.reserve(3 * static_cast<std::size_t>(polygon.size()));
    edges.emplace_back(low(last), low(0));
    edges.emplace_back(high(last), high(0));
    edges.emplace_back(low(0), high(0));
    for (int k = 1; k <= last; ++k) {
        edges.emplace_back(low(k - 1), low(k));
        edges.emplace_back(high(k - 1), high(k));
        edges.emplace_back(low(k), high(k));
    }
    return edges;
}

OrthographicBounds OrthographicBounds::forWindow(const QSizeF& size) const
{
    OrthographicBounds shown = *this;
    if (size.width() <= 0 || size.height() <= 0) {
        return shown;
    }
    const auto aspect = static_cast<float>(size.width() / size.height());
    if (aspect > 1.0F) {
        shown.left *= aspect;
        shown.right *= aspect;
    } else if (aspect < 1.0F) {
        shown.bottom /= aspect;
        shown.top /= aspect;
    }
    return shown;
}

float OrthographicBounds::pixelsPerUnit(const QSizeF& size) const
{
    if (size.width() <= 0 || size.height() <= 0) {
        return 0.0F;
    }
    const OrthographicBounds shown = forWindow(size);
    return static_cast<float>(size.height()) / std::fabs(shown.top - shown.bottom);
}

void OrthographicBounds::zoom(float factor)
{
    left *= factor;
    right *= factor;
    bottom *= factor;
    top *= factor;
}

} // namespace Vostra::ThreeDee
