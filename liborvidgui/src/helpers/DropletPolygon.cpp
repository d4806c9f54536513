#include "liborvidgui/helpers/DropletPolygon.h"

#include "libutils/Contract.h"

namespace Vostra::LibOrvid {

bool isInPolygon(const Droplet& droplet, const QPolygonF& polygon, std::size_t xChannel, std::size_t yChannel)
{
    const auto x = droplet.fluorescence.find(xChannel);
    const auto y = droplet.fluorescence.find(yChannel);
    VEXOR_EXPECTS(x != droplet.fluorescence.end() && y != droplet.fluorescence.end());
    const QPointF point(static_cast<double>(x->second), static_cast<double>(y->second));
    return polygon.containsPoint(point, Qt::OddEvenFill);
}

} // namespace Vostra::LibOrvid
