#include "threedee/BillboardGeometry.h"

#include "libutils/Contract.h"

#include <Qt3DRender/QAttribute>
#include <Qt3DRender/QBuffer>

#include <cstring>

namespace Vostra::ThreeDee {

static_assert(sizeof(QVector3D) == 3 * sizeof(float), "QVector3D is three packed floats");

QByteArray packedPositions(const QVector3D* positions, std::size_t count)
{
    QByteArray bytes(LibUtils::narrow<int>(count * sizeof(QVector3D)), Qt::Uninitialized);
    if (count > 0) {
        std::memcpy(bytes.data(), positions, count * sizeof(QVector3D));
    }
    return bytes;
}

BillboardGeometry::BillboardGeometry(Qt3DCore::QNode* parent)
    : Qt3DRender::QGeometry(parent),
      m_position_attribute(new Qt3DRender::QAttribute(this)),
      m_vertex_buffer(new Qt3DRender::QBuffer(this))
{
    m_position_attribute->setName(Qt3DRender::QAttribute::defaultPositionAttributeName());
    m_position_attribute->setAttributeType(Qt3DRender::QAttribute::VertexAttribute);
    m_position_attribute->setVertexBaseType(Qt3DRender::QAttribute::Float);
    m_position_attribute->setVertexSize(3);
    m_position_attribute->setByteStride(0);
    m_position_attribute->setBuffer(m_vertex_buffer);
    addAttribute(m_position_attribute);
}

void BillboardGeometry::setData(const QVector<QVector3D>& positions)
{
    setPacked(positions.constData(), static_cast<std::size_t>(positions.size()));
}

void BillboardGeometry::setData(const std::vector<QVector3D>& positions)
{
    setPacked(positions.data(), positions.size());
}

void BillboardGeometry::setPacked(const QVector3D* positions, std::size_t count)
{
    m_vertex_buffer->setData(packedPositions(positions, count));
    m_count = LibUtils::narrow<int>(count);
    m_position_attribute->setCount(static_cast<uint>(m_count));
    emit countChanged(m_count);
}

} // namespace Vostra::ThreeDee
