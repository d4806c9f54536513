#pragma once
// How data values become scene coordinates of the 3-D view: each axis maps its value range,
// widened to multiples of 10,000, onto the cube's 0..100 scene units; the orthographic box
// of the camera follows the window's aspect; zone volumes become the edges of prisms.

#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/zoning/ZoneShapeProjections.h"

#include <QSizeF>
#include <QStringList>
#include <QVector3D>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vostra::ThreeDee {

// Scene units along each axis of the cube.
constexpr float sceneAxisLength = 100.0F;
// The step the axis bounds are rounded out to.
constexpr float axisBoundStep = 10000.0F;

// One data axis on the scene: scene = value x scale + offset.
struct AxisScale {
    float lower = 0.0F;
    float upper = sceneAxisLength;
    float scale = 1.0F;
    float offset = 0.0F;

    float toScene(float value) const { return value * scale + offset; }
};

// The minimum rounded down and the maximum rounded up to multiples of 10,000; bounds that
// coincide span one step above them. RuntimeError (a narrowing error) for a value that
// single precision cannot hold exactly.
AxisScale axisScaleOf(std::uint64_t minimum, std::uint64_t maximum);

// The data values at `count` ticks spread evenly from the lower to the upper bound, each
// written as QString::number of its absolute value ('g', 6 digits).
QStringList tickLabels(const AxisScale& axis, int count);

// A point given in data values, converted exactly to single precision; RuntimeError (a
// narrowing error) otherwise.
float exactFloat(std::uint64_t value);

// The three data axes of the scene (X, Y, Z) with the channel each shows.
struct SceneAxes {
    std::array<std::size_t, 3> channels{};
    std::array<AxisScale, 3> scales{};
};

// The edges of the volume's prism in scene coordinates, limited to the cube: for the
// polygon's n vertices (a closing repeat of the first one left out), the closing edge at the lower and the upper bound and the first
// vertical edge, then per further vertex its edges at both bounds and its vertical edge (3 n
// edges). Vertices are limited to the axis ranges before they are taken to single precision.
std::vector<std::pair<QVector3D, QVector3D>> volumeEdges(const LibOrvidQt::Zoning::ZoneVolume& volume,
                                                         const SceneAxes& axes);

// The orthographic box of the camera before the window's aspect is applied.
struct OrthographicBounds {
    float left = -100.0F;
    float right = 100.0F;
    float bottom = -100.0F;
    float top = 100.0F;
    float nearPlane = 0.1F;
    float farPlane = 10000.0F;

    // The box for a window of that size: a wide window widens left and right by its aspect,
    // a tall one stretches bottom and top by its inverse.
    OrthographicBounds forWindow(const QSizeF& size) const;
    // Pixels per scene unit in a window of that size, alike along both axes; 0 for an empty window.
    float pixelsPerUnit(const QSizeF& size) const;
    // Left, right, bottom and top times the factor.
    void zoom(float factor);
};

} // namespace Vostra::ThreeDee
