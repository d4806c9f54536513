#include "threedee/BillboardGeometry.h"

#include "libutils/Contract.h"

#include <Qt3DRender/QAttribute>
#include <Qt3DRender/QBuffer>

#include <algorithm>
#include <cstring>
#include <numeric>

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

Qt3DRender::QAttribute* addPositionAttribute(Qt3DRender::QGeometry* geometry, Qt3DRender::QBuffer* buffer)
{
    auto* attribute = new Qt3DRender::QAttribute(geometry);
    attribute->setName(Qt3DRender::QAttribute::defaultPositionAttributeName());
    attribute->setAttributeType(Qt3DRender::QAttribute::VertexAttribute);
    attribute->setVertexBaseType(Qt3DRender::QAttribute::Float);
    attribute->setVertexSize(3);
    attribute->setByteStride(0);
    attribute->setBuffer(buffer);
    geometry->addAttribute(attribute);
    return attribute;
}

BillboardGeometry::BillboardGeometry(Qt3DCore::QNode* parent)
    : Qt3DRender::QGeometry(parent),
      m_index_attribute(new Qt3DRender::QAttribute(this)),
      m_vertex_buffer(new Qt3DRender::QBuffer(this)),
      m_index_buffer(new Qt3DRender::QBuffer(this))
{
    m_position_attribute = addPositionAttribute(this, m_vertex_buffer);
    m_index_attribute->setAttributeType(Qt3DRender::QAttribute::IndexAttribute);
    m_index_attribute->setVertexBaseType(Qt3DRender::QAttribute::UnsignedInt);
    m_index_attribute->setBuffer(m_index_buffer);
    addAttribute(m_index_attribute);
}

void BillboardGeometry::setData(const QVector<QVector3D>& positions)
{
    setPacked(positions.constData(), static_cast<std::size_t>(positions.size()), nullptr);
}

void BillboardGeometry::setData(const std::vector<QVector3D>& positions)
{
    setPacked(positions.data(), positions.size(), nullptr);
}

void BillboardGeometry::setData(const std::vector<QVector3D>& positions, const std::vector<std::uint32_t>& drawn)
{
    setPacked(positions.data(), positions.size(), &drawn);
}

void BillboardGeometry::setPacked(const QVector3D* positions, std::size_t count,
                                  const std::vector<std::uint32_t>* drawn)
{
    m_vertex_buffer->setData(packedPositions(positions, count));
    m_count = LibUtils::narrow<int>(count);
    m_position_attribute->setCount(static_cast<uint>(m_count));
    emit countChanged(m_count);
    if (drawn != nullptr) {
        setDrawn(*drawn);
        return;
    }
    std::vector<std::uint32_t> every(count);
    std::iota(every.begin(), every.end(), 0U);
    setDrawn(every);
}

void BillboardGeometry::setDrawn(const std::vector<std::uint32_t>& indices)
{
    VEXOR_EXPECTS(std::all_of(indices.cbegin(), indices.cend(),
                              [this](std::uint32_t index) { return index < static_cast<std::uint32_t>(m_count); }));
    QByteArray bytes(LibUtils::narrow<int>(indices.size() * sizeof(std::uint32_t)), Qt::Uninitialized);
    if (!indices.empty()) {
        std::memcpy(bytes.data(), indices.data(), indices.size() * sizeof(std::uint32_t));
    }
    m_index_buffer->setData(bytes);
    m_drawn_count = LibUtils::narrow<int>(indices.size());
    m_index_attribute->setCount(static_cast<uint>(m_drawn_count));
    emit drawnCountChanged(m_drawn_count);
}

} // namespace Vostra::ThreeDee
