/*
 * Tests whether a droplet lies inside a polygon drawn in the plane of two channels' fluorescence.
 * Both droplet types share one check on their fluorescence map.
 */
#include "liborvidgui/helpers/DropletPolygon.h"

#include "libutils/Contract.h"

namespace Vostra::LibOrvid {

namespace {

bool fluorescenceInPolygon(const FluorescenceMap& fluorescence, const QPolygonF& polygon, std::size_t xChannel,
                           std::size_t yChannel)
{
    const auto x = fluorescence.find(xChannel);
    const auto y = fluorescence.find(yChannel);
    // Both values are dereferenced next; a channel without one breaks the contract and does not
    // count as outside.
    VEXOR_EXPECTS(x != fluorescence.end() && y != fluorescence.end());
    const QPointF point(static_cast<double>(x->second), static_cast<double>(y->second));
    // Under the odd-even rule, an area that a self-crossing outline encloses twice is outside.
    return polygon.containsPoint(point, Qt::OddEvenFill);
}

} // namespace

bool isInPolygon(const Droplet& droplet, const QPolygonF& polygon, std::size_t xChannel, std::size_t yChannel)
{
    return fluorescenceInPolygon(droplet.fluorescence, polygon, xChannel, yChannel);
}

bool isInPolygon(const DropletWithZones& droplet, const QPolygonF& polygon, std::size_t xChannel, std::size_t yChannel)
{
    return fluorescenceInPolygon(droplet.fluorescence, polygon, xChannel, yChannel);
}

} // namespace Vostra::LibOrvid
