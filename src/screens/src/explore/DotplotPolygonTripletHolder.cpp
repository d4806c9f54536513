#include "screens/explore/DotplotPolygonTripletHolder.h"

#include "visualization/dotplots/Dotplot2dWithZonesAndPolygon.h"
#include "visualization/dotplots/GuardedWork.h"

namespace Vostra::Gui {

namespace {

using Visualization::Dotplots::Dotplot2dWithZonesAndPolygon;
using Visualization::Dotplots::guarded;

constexpr int plotWidth = 500;

} // namespace

DotplotPolygonTripletHolder::DotplotPolygonTripletHolder(QWidget* parent) : DotplotTripletHolder(parent, 0) {}

DotplotPolygonTripletHolder::~DotplotPolygonTripletHolder() = default;

Dotplot2dWithZonesAndPolygon* DotplotPolygonTripletHolder::createPlot(LibOrvidQt::Data::ExperimentDataSet* data_set,
                                                                      std::size_t x_channel, std::size_t y_channel)
{
    auto* plot = new Dotplot2dWithZonesAndPolygon(data_set, x_channel, y_channel, nullptr);
    plot->setFixedWidth(plotWidth);
    connect(plot, &Dotplot2dWithZonesAndPolygon::updatePolygonVertices, this,
            &DotplotPolygonTripletHolder::updatePolygonVertices);
    connect(plot, &Dotplot2dWithZonesAndPolygon::polygonRemoved, this, &DotplotPolygonTripletHolder::polygonRemoved);
    connect(
        plot, &Dotplot2dWithZonesAndPolygon::polygonCreated, plot,
        [this, plot] { guarded(this, [&] { removePolygonsFromOtherPlots(plot); }); }, Qt::DirectConnection);
    connect(
        plot, &Dotplot2dWithZonesAndPolygon::rightClickWithoutPolygon, plot,
        [this, plot] {
            guarded(this, [&] { removePolygonsFromOtherPlots(plot); });
            emit cancelOtherActions();
        },
        Qt::DirectConnection);
    connect(
        plot, &Dotplot2dWithZonesAndPolygon::zoneChanged, plot,
        [this, plot](LibOrvid::ZoneContainer_t zones, std::size_t x, std::size_t y) {
            guarded(this, [&] { onPlotZonesChanged(plot, zones, x, y); });
        },
        Qt::DirectConnection);
    return plot;
}

std::vector<Dotplot2dWithZonesAndPolygon*> DotplotPolygonTripletHolder::polygonPlots() const
{
    std::vector<Dotplot2dWithZonesAndPolygon*> result;
    for (auto* plot : plots()) {
        if (auto* polygonPlot = qobject_cast<Dotplot2dWithZonesAndPolygon*>(plot)) {
            result.push_back(polygonPlot);
        }
    }
    return result;
}

void DotplotPolygonTripletHolder::unselectZones()
{
    guarded(this, [&] {
        for (auto* plot : polygonPlots()) {
            plot->unselectZones();
        }
    });
}

void DotplotPolygonTripletHolder::cancelPolygonCreation()
{
    guarded(this, [&] {
        for (auto* plot : polygonPlots()) {
            plot->cancelPolygonCreation();
        }
    });
}

void DotplotPolygonTripletHolder::removePolygonsFromOtherPlots(const QObject* plot)
{
    for (auto* other : polygonPlots()) {
        if (other != plot) {
            other->removePolygon();
            other->unselectZones();
            other->replot();
        }
    }
}

void DotplotPolygonTripletHolder::onPlotZonesChanged(const QObject* plot, const LibOrvid::ZoneContainer_t& zones,
                                                     std::size_t x_channel, std::size_t y_channel)
{
    emit zonesChanged(zones, x_channel, y_channel);
    for (auto* other : polygonPlots()) {
        if (other != plot) {
            other->unselectZones();
        }
    }
}

} // namespace Vostra::Gui
