#pragma once
// A pick of droplets carried from the plots to the chamber views: a list of droplet ids,
// or a polygon in the plane of two channels whose droplets the view finds itself.

#include <QColor>
#include <QMetaType>
#include <QPolygonF>

#include <boost/optional.hpp>

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvidQt {

class PopulationSelection {
public:
    // An empty droplet list without colour; the form Qt's meta-type system builds.
    PopulationSelection() = default;
    // A droplet list highlighted in `color`, channels 0.
    PopulationSelection(std::vector<std::size_t>&& dropletIds, QColor color);
    // A droplet list picked on the plot of two channels, without colour.
    PopulationSelection(std::vector<std::size_t>&& dropletIds, std::size_t xChannel, std::size_t yChannel);
    // A polygon in the plane of two channels, without colour.
    PopulationSelection(QPolygonF&& polygon, std::size_t xChannel, std::size_t yChannel);

    bool isDropletList() const { return m_kind == dropletListKind; }
    // Contract: a droplet list.
    const std::vector<std::size_t>& dropletIds() const;
    // Contract: a polygon.
    const QPolygonF& polygon() const;
    std::size_t xChannel() const { return m_x_channel; }
    std::size_t yChannel() const { return m_y_channel; }
    const boost::optional<QColor>& color() const { return m_color; }

private:
    static constexpr int dropletListKind = 0;
    static constexpr int polygonKind = 1;

    int m_kind = dropletListKind;
    std::vector<std::size_t> m_droplet_ids;
    QPolygonF m_polygon;
    std::size_t m_x_channel = 0;
    std::size_t m_y_channel = 0;
    boost::optional<QColor> m_color;
};

} // namespace Vostra::LibOrvidQt

Q_DECLARE_METATYPE(Vostra::LibOrvidQt::PopulationSelection)
