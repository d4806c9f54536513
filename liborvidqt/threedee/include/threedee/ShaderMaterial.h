#pragma once
// The material of the scene's own drawables: one technique for OpenGL 3.1 core and the
// forward renderer, one pass running a vertex, geometry and fragment program served from the
// embedded ":/shaders/" resources, or, for the points of large clouds, a vertex and fragment
// program that size the points themselves.

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace Qt3DCore {
class QNode;
}
namespace Qt3DRender {
class QMaterial;
class QParameter;
}

namespace Vostra::ThreeDee {

// Registers the embedded shader sources; a later call has no further effect.
void registerShaderResources();

// A material under `parent` whose program is "qrc:/shaders/<program>.vert", ".geom" and
// ".frag", with the named parameters added in the order given.
Qt3DRender::QMaterial* makeShaderMaterial(Qt3DCore::QNode* parent, const QString& program,
                                          const std::vector<std::pair<QString, QVariant>>& parameters);

// As makeShaderMaterial, for "qrc:/shaders/<program>.vert" and ".frag" alone, drawing points
// whose size the vertex program sets.
Qt3DRender::QMaterial* makePointSizingMaterial(Qt3DCore::QNode* parent, const QString& program,
                                               const std::vector<std::pair<QString, QVariant>>& parameters);

// The material's parameter of that name; null when it has none.
Qt3DRender::QParameter* materialParameter(const Qt3DRender::QMaterial* material, const QString& name);

} // namespace Vostra::ThreeDee
