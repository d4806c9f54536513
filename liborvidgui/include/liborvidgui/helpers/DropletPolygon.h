#pragma once

#include "liborvid/analysis/DataModelDroplet.h"

#include <QPolygonF>

#include <cstddef>

namespace Vostra::LibOrvid {

// Whether the droplet's point (fluorescence of xChannel, fluorescence of yChannel) lies in
// the polygon (odd-even rule). Both channels must be among the droplet's channels.
bool isInPolygon(const Droplet& droplet, const QPolygonF& polygon, std::size_t xChannel, std::size_t yChannel);
// The same for a processed droplet of the pipelines.
bool isInPolygon(const DropletWithZones& droplet, const QPolygonF& polygon, std::size_t xChannel, std::size_t yChannel);

} // namespace Vostra::LibOrvid
