#include "threedee/PointBillBoard.h"

#include "threedee/BillboardGeometry.h"
#include "threedee/PointThinning.h"
#include "threedee/ShaderMaterial.h"

#include <Qt3DCore/QTransform>
#include <Qt3DRender/QBuffer>
#include <Qt3DRender/QGeometryRenderer>
#include <Qt3DRender/QMaterial>
#include <Qt3DRender/QParameter>

namespace Vostra::ThreeDee {

static_assert(sizeof(QVector3D) == 3 * sizeof(float), "QVector3D is three packed floats");

PointBillBoard::PointBillBoard(const std::vector<QVector3D>& points, const QColor& color, float size,
                               Qt3DCore::QNode* parent, const QSizeF& windowSize, float thinningCell)
    : PointBillBoard(points,
                     firstPointPerCell(reinterpret_cast<const float*>(points.data()), points.size(), thinningCell),
                     color, size, parent, windowSize, thinningCell)
{
}

PointBillBoard::PointBillBoard(const std::vector<QVector3D>& points, const std::vector<std::uint32_t>& drawn,
                               const QColor& color, float size, Qt3DCore::QNode* parent, const QSizeF& windowSize,
                               float thinningCell)
    : Qt3DCore::QEntity(parent),
      m_geometry(new BillboardGeometry(this)),
      m_renderer(new Qt3DRender::QGeometryRenderer(this)),
      m_transform(new Qt3DCore::QTransform(this)), m_sized_points(points.size() >= sizedPointsFrom),
      m_thinning_cell(thinningCell)
{
    m_geometry->setData(points, drawn);
    m_renderer->setGeometry(m_geometry);
    m_renderer->setPrimitiveType(Qt3DRender::QGeometryRenderer::Points);
    m_renderer->setVertexCount(m_geometry->drawnCount());
    connect(m_geometry, &BillboardGeometry::drawnCountChanged, m_renderer,
            &Qt3DRender::QGeometryRenderer::setVertexCount);
    m_transform->setTranslation(QVector3D(0.0F, 1.5F, 0.0F));

    const std::vector<std::pair<QString, QVariant>> parameters{
        {QStringLiteral("diffuseColor"), QVariant::fromValue(color)},
        {QStringLiteral("WIN_SCALE"), QVariant::fromValue(windowSize)},
        {QStringLiteral("BB_SIZE"), QVariant::fromValue(QSizeF(size, size))}};
    m_material = m_sized_points ? makePointSizingMaterial(this, QStringLiteral("points"), parameters)
                                : makeShaderMaterial(this, QStringLiteral("billboards"), parameters);
    m_window_size = materialParameter(m_material, QStringLiteral("WIN_SCALE"));
    m_size = materialParameter(m_material, QStringLiteral("BB_SIZE"));

    addComponent(m_renderer);
    addComponent(m_material);
    addComponent(m_transform);
}

PointBillBoard::~PointBillBoard() = default;

void PointBillBoard::setWindowSize(const QSizeF& size)
{
    m_window_size->setValue(QVariant::fromValue(size));
}

void PointBillBoard::setThinningCell(float cell)
{
    if (cell == m_thinning_cell) {
        return;
    }
    m_thinning_cell = cell;
    const QByteArray packed = m_geometry->vertexBuffer()->data();
    m_geometry->setDrawn(firstPointPerCell(reinterpret_cast<const float*>(packed.constData()),
                                           static_cast<std::size_t>(m_geometry->count()), cell));
}

void PointBillBoard::setBillboardSize(float size)
{
    m_size->setValue(QVariant::fromValue(QSizeF(size, size)));
}

QSizeF PointBillBoard::windowSize() const
{
    return m_window_size->value().toSizeF();
}

QSizeF PointBillBoard::billboardSize() const
{
    return m_size->value().toSizeF();
}

QColor PointBillBoard::color() const
{
    return materialParameter(m_material, QStringLiteral("diffuseColor"))->value().value<QColor>();
}

} // namespace Vostra::ThreeDee
