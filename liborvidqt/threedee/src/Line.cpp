#include "threedee/Line.h"

#include "threedee/LineGeometry.h"
#include "threedee/ShaderMaterial.h"

#include <Qt3DCore/QTransform>
#include <Qt3DRender/QGeometryRenderer>
#include <Qt3DRender/QMaterial>
#include <Qt3DRender/QParameter>

namespace Vostra::ThreeDee {

Line::Line(const QVector3D& start, const QVector3D& end, const QColor& color, float thickness,
           Qt3DCore::QNode* parent, const QSizeF& windowSize)
    : Qt3DCore::QEntity(parent), m_geometry(new LineGeometry(this))
{
    // The strip start, start, end, end, origin: its first segment is start -> end with
    // itself as neighbours, the second has no length.
    m_geometry->setData({QVector3D(0, 0, 0), start, end}, {1, 1, 2, 2, 0});
    auto* renderer = new Qt3DRender::QGeometryRenderer(this);
    renderer->setGeometry(m_geometry);
    renderer->setPrimitiveType(Qt3DRender::QGeometryRenderer::LineStripAdjacency);
    auto* transform = new Qt3DCore::QTransform(this);

    m_material = makeShaderMaterial(this, QStringLiteral("lines"),
                                    {{QStringLiteral("WIN_SCALE"), QVariant::fromValue(windowSize)},
                                     {QStringLiteral("MITER_LIMIT"), QVariant::fromValue(-1)},
                                     {QStringLiteral("THICKNESS"), QVariant::fromValue(thickness)},
                                     {QStringLiteral("lineColor"), QVariant::fromValue(color)}});
    m_window_size = materialParameter(m_material, QStringLiteral("WIN_SCALE"));
    m_thickness = materialParameter(m_material, QStringLiteral("THICKNESS"));

    addComponent(renderer);
    addComponent(m_material);
    addComponent(transform);
}

Line::~Line() = default;

void Line::setWindowSize(const QSizeF& size)
{
    m_window_size->setValue(QVariant::fromValue(size));
}

float Line::thickness() const
{
    return m_thickness->value().toFloat();
}

QSizeF Line::windowSize() const
{
    return m_window_size->value().toSizeF();
}

QColor Line::color() const
{
    return materialParameter(m_material, QStringLiteral("lineColor"))->value().value<QColor>();
}

} // namespace Vostra::ThreeDee
