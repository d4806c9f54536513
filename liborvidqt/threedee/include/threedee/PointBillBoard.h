#pragma once
// One population of the cloud: all its points in one buffer, each drawn as a disc of a fixed
// size in pixels facing the screen, 1.5 scene units above its position. A large population's
// discs are points that the vertex program sizes (rounded by the fragment program), not
// octagons of the geometry program: the same look, at a small part of the cost where the
// graphics run in software. Of points closer together than the view can show, only the first is
// drawn (see PointThinning.h).

#include <Qt3DCore/QEntity>

#include <QColor>
#include <QSizeF>
#include <QVector3D>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Qt3DCore {
class QTransform;
}
namespace Qt3DRender {
class QGeometryRenderer;
class QMaterial;
class QParameter;
}

namespace Vostra::ThreeDee {

class BillboardGeometry;

class PointBillBoard : public Qt3DCore::QEntity
{
    Q_OBJECT

public:
    // From this many points on, a population's discs are sized points.
    static constexpr std::size_t sizedPointsFrom = 20000;

    // `points` in scene coordinates; `size` the disc diameter in pixels; `windowSize` the
    // viewport in pixels; `thinningCell` as setThinningCell.
    PointBillBoard(const std::vector<QVector3D>& points, const QColor& color, float size, Qt3DCore::QNode* parent,
                   const QSizeF& windowSize, float thinningCell = 0.0F);
    // The same with the points of `thinningCell` found already: `drawn` is
    // firstPointPerCell(points, thinningCell).
    PointBillBoard(const std::vector<QVector3D>& points, const std::vector<std::uint32_t>& drawn, const QColor& color,
                   float size, Qt3DCore::QNode* parent, const QSizeF& windowSize, float thinningCell);
    ~PointBillBoard() override;

    void setWindowSize(const QSizeF& size);
    void setBillboardSize(float size);
    // Draws only the first point of each cell of that side; 0 draws every point.
    void setThinningCell(float cell);

    QSizeF windowSize() const;
    QSizeF billboardSize() const;
    QColor color() const;
    float thinningCell() const { return m_thinning_cell; }
    BillboardGeometry* geometry() const { return m_geometry; }
    Qt3DCore::QTransform* transform() const { return m_transform; }
    Qt3DRender::QGeometryRenderer* geometryRenderer() const { return m_renderer; }
    Qt3DRender::QMaterial* material() const { return m_material; }
    bool drawsSizedPoints() const { return m_sized_points; }

private:
    BillboardGeometry* m_geometry;
    Qt3DRender::QGeometryRenderer* m_renderer;
    Qt3DCore::QTransform* m_transform;
    Qt3DRender::QMaterial* m_material;
    Qt3DRender::QParameter* m_window_size;
    Qt3DRender::QParameter* m_size;
    bool m_sized_points;
    float m_thinning_cell = 0.0F;
};

} // namespace Vostra::ThreeDee
