/*
 * Describes selected droplets either as an explicit id list or as a polygon drawn on two channels,
 * with m_kind telling which of the two may be read.
 */
#include "liborvidqt/population/PopulationSelection.h"

#include "libutils/Contract.h"

#include <utility>

namespace Vostra::LibOrvidQt {

PopulationSelection::PopulationSelection(std::vector<std::size_t>&& dropletIds, QColor color)
    : m_droplet_ids(std::move(dropletIds)), m_color(color)
{
}

// Like the constructor above, this leaves m_kind untouched; only the polygon constructor sets it.
PopulationSelection::PopulationSelection(std::vector<std::size_t>&& dropletIds, std::size_t xChannel,
                                         std::size_t yChannel)
    : m_droplet_ids(std::move(dropletIds)), m_x_channel(xChannel), m_y_channel(yChannel)
{
}

PopulationSelection::PopulationSelection(QPolygonF&& polygon, std::size_t xChannel, std::size_t yChannel)
    : m_kind(polygonKind), m_polygon(std::move(polygon)), m_x_channel(xChannel), m_y_channel(yChannel)
{
}

const std::vector<std::size_t>& PopulationSelection::dropletIds() const
{
    VEXOR_EXPECTS(m_kind == dropletListKind);
    return m_droplet_ids;
}

// A selection built from droplet ids breaks this contract instead of yielding an empty polygon.
const QPolygonF& PopulationSelection::polygon() const
{
    VEXOR_EXPECTS(m_kind == polygonKind);
    return m_polygon;
}

} // namespace Vostra::LibOrvidQt
