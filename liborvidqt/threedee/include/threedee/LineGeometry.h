#pragma once
// The geometry of one thick line: packed vertex positions and 32-bit indices that the line's
// renderer draws as a strip with adjacency.

#include <Qt3DRender/QGeometry>

#include <QVector3D>
#include <QVector>

namespace Qt3DRender {
class QAttribute;
class QBuffer;
}

namespace Vostra::ThreeDee {

class LineGeometry : public Qt3DRender::QGeometry
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit LineGeometry(Qt3DCore::QNode* parent = nullptr);

    // Replaces both buffers; emits countChanged with the vertex count, while `count` reads
    // the index count.
    void setData(const QVector<QVector3D>& positions, const QVector<unsigned int>& indices);

    int count() const { return m_index_count; }
    int vertexCount() const { return m_vertex_count; }
    Qt3DRender::QAttribute* positionAttribute() const { return m_position_attribute; }
    Qt3DRender::QAttribute* indexAttribute() const { return m_index_attribute; }

signals:
    void countChanged(int count);

private:
    Qt3DRender::QAttribute* m_position_attribute;
    Qt3DRender::QAttribute* m_index_attribute;
    Qt3DRender::QBuffer* m_vertex_buffer;
    Qt3DRender::QBuffer* m_index_buffer;
    int m_vertex_count = 0;
    int m_index_count = 0;
};

} // namespace Vostra::ThreeDee
