#include "Dotplot2dLooks.h"

#include "gallery/Gallery.h"

#include "datamodelsupport/UniformThresholds.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"
#include "visualization/dotplots/Dotplot2d.h"
#include "visualization/dotplots/Dotplot2dWithZones.h"
#include "visualization/dotplots/Dotplot2dWithZonesAndPolygon.h"

#include <qwt_plot_canvas.h>

#include <QApplication>
#include <QMouseEvent>

#include <memory>

namespace Vostra::Tools {

namespace {

using Gui::Visualization::Dotplots::Dotplot2d;
using Gui::Visualization::Dotplots::Dotplot2dWithZones;
using Gui::Visualization::Dotplots::Dotplot2dWithZonesAndPolygon;
using LibOrvid::Index;
namespace Zn = LibOrvidQt::Zoning;

const std::vector<std::size_t> channels{0, 2, 4};

std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dotplotDataSet(const Zn::Zoning& zoning)
{
    auto experiment =
        TestSupport::ExperimentBuilder().chambers(2).dropletsPerChamber(3000).channels(channels).build();
    experiment.resetZoning(zoning);
    const auto shared = {experiment.addPopulation(), experiment.addPopulation()};
    for (const auto population : shared) {
        experiment.population(population).zones = {0};
        experiment.population(population).color = QColor("#A6539B");
    }
    auto dataSet = std::make_unique<LibOrvidQt::Data::ExperimentDataSet>();
    dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(
        std::move(experiment), {L"", LibOrvid::Compensation(channels.size())}, {}));
    return dataSet;
}

Zn::PosNegThreshold thresholds()
{
    return TestSupport::uniformThresholdZoning(channels, 2, true, 4000);
}

template <class Plot> void show(Plot& plot)
{
    plot.resize(520, 440);
    plot.setAxisScale(QwtPlot::xBottom, 0, 10000);
    plot.setAxisScale(QwtPlot::yLeft, 0, 10000);
    plot.setAxisTitle(QwtPlot::xBottom, QStringLiteral("Blue"));
    plot.setAxisTitle(QwtPlot::yLeft, QStringLiteral("Green"));
    plot.show();
    plot.onChamberSelectionChanged({Index(0), Index(1)});
    QApplication::processEvents();
    plot.replot();
}

QPoint pixelOf(const QwtPlot& plot, QPointF point)
{
    const QPoint onCanvas(qRound(plot.canvasMap(QwtPlot::xBottom).transform(point.x())),
                          qRound(plot.canvasMap(QwtPlot::yLeft).transform(point.y())));
    return plot.canvas()->mapTo(const_cast<QwtPlot*>(&plot), onCanvas);
}

void mouse(QwtPlot& plot, QEvent::Type type, Qt::MouseButton button, QPointF point,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint pos = pixelOf(plot, point);
    QMouseEvent event(type, pos, type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, modifiers);
    QApplication::sendEvent(&plot, &event);
}

void rightClick(QwtPlot& plot, QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(plot, QEvent::MouseButtonPress, Qt::RightButton, point, modifiers);
    mouse(plot, QEvent::MouseButtonRelease, Qt::RightButton, point, modifiers);
}

} // namespace

void dotplot2dLooks(Gallery& gallery)
{
    static LibElectronicRecords::RuoService research;
    LibElectronicRecords::userService = &research;
    LibElectronicRecords::fileService = &research;
    {
        auto dataSet = dotplotDataSet(thresholds());
        Dotplot2d plot(dataSet.get(), 0, 2, nullptr, true, true);
        show(plot);
        gallery.save(&plot, QStringLiteral("dotplot2d_thresholds"));
        plot.updateHeatmapSettings({true, 1});
        gallery.save(&plot, QStringLiteral("dotplot2d_heatmap"));
    }
    {
        Zn::Polygons zoning(channels, 2, true);
        zoning.addZone(0, 2, QPolygonF({QPointF(500, 500), QPointF(2500, 400), QPointF(2200, 2500), QPointF(600, 2200)}));
        zoning.addZone(0, 2, QPolygonF({QPointF(6500, 6500), QPointF(9500, 7000), QPointF(8000, 9500)}));
        zoning.addZone(2, 4, QPolygonF({QPointF(100, 100), QPointF(9000, 100), QPointF(100, 9000)}));
        auto dataSet = dotplotDataSet(zoning);
        Dotplot2d plot(dataSet.get(), 0, 2, nullptr, true, true);
        show(plot);
        gallery.save(&plot, QStringLiteral("dotplot2d_polygons"));
        rightClick(plot, QPointF(6000, 1000), Qt::ControlModifier);
        rightClick(plot, QPointF(9000, 1500), Qt::ControlModifier);
        mouse(plot, QEvent::MouseMove, Qt::NoButton, QPointF(8500, 4500));
        gallery.save(&plot, QStringLiteral("dotplot2d_polygon_being_drawn"));
    }
    {
        auto dataSet = dotplotDataSet(thresholds());
        dataSet->applyTemporaryZoning();
        Dotplot2dWithZones plot(dataSet.get(), 0, 2, nullptr);
        show(plot);
        plot.display({3});
        gallery.save(&plot, QStringLiteral("dotplot2d_zones_one_picked"));
    }
    {
        auto dataSet = dotplotDataSet(thresholds());
        Dotplot2dWithZonesAndPolygon plot(dataSet.get(), 0, 2, nullptr);
        show(plot);
        for (const QPointF& vertex : {QPointF(6000, 6000), QPointF(9500, 6500)}) {
            rightClick(plot, vertex, Qt::ControlModifier);
        }
        rightClick(plot, QPointF(7500, 9500));
        gallery.save(&plot, QStringLiteral("dotplot2d_zones_free_polygon"));
    }
}

} // namespace Vostra::Tools
