// The plot gallery: one small plot per look of the editable zoning items, the chamber image
// views, and the 3-D dot plot in its views where the platform has OpenGL windows.

#include "ChamberViewLooks.h"
#include "Dotplot1dLooks.h"
#include "Dotplot2dLooks.h"
#include "DotplotLooks.h"
#include "ResultLooks.h"
#include "ThreeDeeViews.h"

#include "gallery/Gallery.h"

#include "zoningeditor/PlotItemPolygon.h"
#include "zoningeditor/PlotItemThreshold.h"
#include "zoningeditor/PlotItemZone.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_scale_map.h>

#include <QPoint>

namespace {

using Vostra::ZoningEditor::PlotItemPolygon;
using Vostra::ZoningEditor::PlotItemThreshold;
using Vostra::ZoningEditor::PlotItemZone;
using State = Vostra::ZoningEditor::StateMachine::State;

// A shown plot of 0..2000 on both axes.
struct ShownPlot
{
    ShownPlot()
    {
        plot.setAutoReplot(false);
        plot.resize(360, 280);
        plot.setAxisScale(QwtPlot::xBottom, 0, 2000);
        plot.setAxisScale(QwtPlot::yLeft, 0, 2000);
        plot.setStyleSheet(QStringLiteral("background-color:white;"));
        plot.updateAxes();
        plot.show(); // lays the canvas out, so that its maps hold
        plot.updateLayout();
    }

    QPoint canvasAt(double x, double y) const
    {
        return QPointF(plot.canvasMap(QwtPlot::xBottom).transform(x), plot.canvasMap(QwtPlot::yLeft).transform(y))
            .toPoint();
    }

    QwtPlot plot;
};

// One vertical and one horizontal threshold at 1000.
struct ThresholdPlot : ShownPlot
{
    explicit ThresholdPlot(bool locked)
        : vertical(new PlotItemThreshold(&plot, 1000, QColor("#2B4B9B"), Qt::Vertical, locked)),
          horizontal(new PlotItemThreshold(&plot, 1000, QColor("#67B32E"), Qt::Horizontal, locked))
    {
    }

    PlotItemThreshold* vertical;
    PlotItemThreshold* horizontal;
};

void thresholdLooks(Vostra::Tools::Gallery& gallery)
{
    {
        ThresholdPlot shown(false);
        gallery.save(&shown.plot, QStringLiteral("threshold_normal"));
    }
    {
        ThresholdPlot shown(false);
        shown.vertical->setHovered(shown.canvasAt(1000, 500));
        gallery.save(&shown.plot, QStringLiteral("threshold_hovered"));
    }
    {
        ThresholdPlot shown(false);
        shown.vertical->transit(State::Selected, shown.canvasAt(1000, 500), Qt::LeftButton);
        gallery.save(&shown.plot, QStringLiteral("threshold_selected"));
    }
    {
        ThresholdPlot shown(false);
        const QPoint start = shown.canvasAt(1000, 500);
        shown.vertical->transit(State::Pressed, start, Qt::LeftButton);
        shown.vertical->transit(State::Moving, shown.canvasAt(1400, 500), Qt::NoButton);
        shown.vertical->transit(State::Selected, shown.canvasAt(1400, 500), Qt::LeftButton);
        gallery.save(&shown.plot, QStringLiteral("threshold_dragged"));
    }
    {
        ThresholdPlot shown(true);
        shown.vertical->setHovered(shown.canvasAt(1000, 500));
        gallery.save(&shown.plot, QStringLiteral("threshold_locked"));
    }
}

const QList<QPointF> zoneOutline{{300, 300}, {1500, 400}, {1200, 1600}, {400, 1200}};

// A zone in each of its three looks.
void zoneLooks(Vostra::Tools::Gallery& gallery)
{
    for (const char* look : {"normal", "highlighted", "selected"}) {
        ShownPlot shown;
        auto* zone = new PlotItemZone(&shown.plot, zoneOutline, QColor("#E52620"));
        if (QByteArray(look) == "highlighted") {
            zone->highlight({});
        } else if (QByteArray(look) == "selected") {
            zone->select();
        }
        gallery.save(&shown.plot, QStringLiteral("zone_") + QLatin1String(look));
    }
}

// A pentagon whose edge from (400, 400) to (1400, 400) runs along the bottom.
struct PolygonPlot : ShownPlot
{
    PolygonPlot()
        : polygon(new PlotItemPolygon(&plot, {{400, 400}, {1400, 400}, {1700, 1100}, {900, 1700}, {300, 1200}},
                                      QColor("#A6539B"), false, false))
    {
    }

    PlotItemPolygon* polygon;
};

// A polygon in each of its looks, while being edited and over a zone.
void polygonLooks(Vostra::Tools::Gallery& gallery)
{
    {
        PolygonPlot shown;
        gallery.save(&shown.plot, QStringLiteral("polygon_normal"));
    }
    {
        PolygonPlot shown;
        shown.polygon->setColor(QColor("#A6539B"), true);
        gallery.save(&shown.plot, QStringLiteral("polygon_faint"));
    }
    {
        PolygonPlot shown;
        shown.polygon->setHovered(shown.canvasAt(1700, 1100));
        gallery.save(&shown.plot, QStringLiteral("polygon_hovered_at_a_vertex"));
    }
    {
        PolygonPlot shown;
        shown.polygon->transit(State::Pressed, shown.canvasAt(900, 400), Qt::LeftButton);
        shown.polygon->transit(State::Selected, shown.canvasAt(900, 400), Qt::LeftButton);
        gallery.save(&shown.plot, QStringLiteral("polygon_selected"));
    }
    {
        PolygonPlot shown;
        shown.polygon->transit(State::Pressed, shown.canvasAt(900, 400), Qt::LeftButton);
        shown.polygon->transit(State::Moving, shown.canvasAt(1100, 600), Qt::NoButton);
        shown.polygon->transit(State::Selected, shown.canvasAt(1100, 600), Qt::LeftButton);
        gallery.save(&shown.plot, QStringLiteral("polygon_dragged"));
    }
    {
        PolygonPlot shown;
        const QPoint vertex = shown.canvasAt(1700, 1100);
        shown.polygon->transit(State::Pressed, vertex, Qt::LeftButton);
        shown.polygon->transit(State::Moving, shown.canvasAt(1900, 1500), Qt::NoButton);
        shown.polygon->transit(State::Selected, shown.canvasAt(1900, 1500), Qt::LeftButton);
        gallery.save(&shown.plot, QStringLiteral("polygon_vertex_dragged"));
    }
    {
        ShownPlot shown;
        auto* drawn = new PlotItemPolygon(&shown.plot, {{400, 400}, {1400, 400}, {1700, 1100}}, QColor("#2B4B9B"),
                                          true, false);
        drawn->preview({900, 1700});
        gallery.save(&shown.plot, QStringLiteral("polygon_being_drawn"));
    }
    {
        ShownPlot shown;
        new PlotItemZone(&shown.plot, zoneOutline, QColor("#90b4cb"));
        new PlotItemPolygon(&shown.plot, {{800, 900}, {1800, 1000}, {1300, 1800}}, QColor("#E52620"), false, false);
        gallery.save(&shown.plot, QStringLiteral("polygon_over_a_zone"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    return Vostra::Tools::runGallery(argc, argv, QString(), [](Vostra::Tools::Gallery& gallery) {
        thresholdLooks(gallery);
        zoneLooks(gallery);
        polygonLooks(gallery);
        Vostra::Tools::chamberViewLooks(gallery);
        Vostra::Tools::dotplotLooks(gallery);
        Vostra::Tools::dotplot1dLooks(gallery);
        Vostra::Tools::dotplot2dLooks(gallery);
        Vostra::Tools::resultLooks(gallery);
        Vostra::Tools::threeDeeViews(gallery);
    });
}
