#include "threedee/LineGeometry.h"

#include "threedee/BillboardGeometry.h"

#include "libutils/Contract.h"

#include <Qt3DRender/QAttribute>
#include <Qt3DRender/QBuffer>

#include <cstring>

namespace Vostra::ThreeDee {

LineGeometry::LineGeometry(Qt3DCore::QNode* parent)
    : Qt3DRender::QGeometry(parent),
      m_position_attribute(nullptr),
      m_index_attribute(new Qt3DRender::QAttribute(this)),
      m_vertex_buffer(new Qt3DRender::QBuffer(this)),
      m_index_buffer(new Qt3DRender::QBuffer(this))
{
    m_position_attribute = addPositionAttribute(this, m_vertex_buffer);
    m_index_attribute->setAttributeType(Qt3DRender::QAttribute::IndexAttribute);
    m_index_attribute->setVertexBaseType(Qt3DRender::QAttribute::UnsignedInt);
    addAttribute(m_index_attribute);
}

void LineGeometry::setData(const QVector<QVector3D>& positions, const QVector<unsigned int>& indices)
{
    m_vertex_count = positions.size();
    m_vertex_buffer->setData(packedPositions(positions.constData(), static_cast<std::size_t>(positions.size())));
    m_position_attribute->setCount(static_cast<uint>(m_vertex_count));

    m_index_count = indices.size();
    QByteArray indexBytes(LibUtils::narrow<int>(sizeof(unsigned int) * static_cast<std::size_t>(indices.size())),
                          Qt::Uninitialized);
    if (!indices.isEmpty()) {
        std::memcpy(indexBytes.data(), indices.constData(), static_cast<std::size_t>(indexBytes.size()));
    }
    m_index_buffer->setData(indexBytes);
    m_index_attribute->setBuffer(m_index_buffer);
    m_index_attribute->setCount(static_cast<uint>(m_index_count));
    emit countChanged(m_vertex_count);
}

} // namespace Vostra::ThreeDee
