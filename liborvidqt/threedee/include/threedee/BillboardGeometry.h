#pragma once
// The geometry of a point cloud: every point's position packed as three floats in one
// vertex buffer, which the billboard program widens into discs, and the indices of the points
// that are drawn (all of them until told otherwise).

#include <Qt3DRender/QGeometry>

#include <QVector3D>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Qt3DRender {
class QAttribute;
class QBuffer;
}

namespace Vostra::ThreeDee {

class BillboardGeometry : public Qt3DRender::QGeometry
{
    Q_OBJECT

public:
    explicit BillboardGeometry(Qt3DCore::QNode* parent = nullptr);

    // Replaces the points, every one of them drawn; emits countChanged with their number and
    // drawnCountChanged.
    void setData(const QVector<QVector3D>& positions);
    void setData(const std::vector<QVector3D>& positions);
    // Replaces the points, of which only those of `drawn` are drawn (as setDrawn).
    void setData(const std::vector<QVector3D>& positions, const std::vector<std::uint32_t>& drawn);
    // Draws only the points of these indices (each below count()), in this order; emits
    // drawnCountChanged with their number.
    void setDrawn(const std::vector<std::uint32_t>& indices);

    // All the points, drawn or not.
    int count() const { return m_count; }
    int drawnCount() const { return m_drawn_count; }
    Qt3DRender::QAttribute* positionAttribute() const { return m_position_attribute; }
    Qt3DRender::QAttribute* indexAttribute() const { return m_index_attribute; }
    Qt3DRender::QBuffer* vertexBuffer() const { return m_vertex_buffer; }

signals:
    void countChanged(int count);
    void drawnCountChanged(int count);

private:
    // Every point drawn where `drawn` is null.
    void setPacked(const QVector3D* positions, std::size_t count, const std::vector<std::uint32_t>* drawn);

    Qt3DRender::QAttribute* m_position_attribute;
    Qt3DRender::QAttribute* m_index_attribute;
    Qt3DRender::QBuffer* m_vertex_buffer;
    Qt3DRender::QBuffer* m_index_buffer;
    int m_count = 0;
    int m_drawn_count = 0;
};

// The attribute "vertexPosition" of three packed floats on `buffer`, added to `geometry`.
Qt3DRender::QAttribute* addPositionAttribute(Qt3DRender::QGeometry* geometry, Qt3DRender::QBuffer* buffer);

// Three floats per position, packed (the layout of the vertex buffers of the scene).
QByteArray packedPositions(const QVector3D* positions, std::size_t count);

} // namespace Vostra::ThreeDee
