// The plot gallery: one small plot per look of the editable zoning items.

#include "gallery/Gallery.h"

#include "zoningeditor/PlotItemThreshold.h"
#include "zoningeditor/PlotItemZone.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_scale_map.h>

#include <QPoint>

namespace {

using Vostra::ZoningEditor::PlotItemThreshold;
using State = Vostra::ZoningEditor::StateMachine::State;

// A plot of 0..2000 on both axes with one vertical and one horizontal threshold at 1000.
struct ThresholdPlot
{
    explicit ThresholdPlot(bool locked)
        : vertical(new PlotItemThreshold(&plot, 1000, QColor("#2B4B9B"), Qt::Vertical, locked)),
          horizontal(new PlotItemThreshold(&plot, 1000, QColor("#67B32E"), Qt::Horizontal, locked))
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

// A zone in each of its three looks.
void zoneLooks(Vostra::Tools::Gallery& gallery)
{
    const QList<QPointF> outline{{300, 300}, {1500, 400}, {1200, 1600}, {400, 1200}};
    for (const char* look : {"normal", "highlighted", "selected"}) {
        ThresholdPlot shown(false);
        shown.vertical->setVisible(false);
        shown.horizontal->setVisible(false);
        auto* zone = new Vostra::ZoningEditor::PlotItemZone(&shown.plot, outline, QColor("#E52620"));
        if (QByteArray(look) == "highlighted") {
            zone->highlight({});
        } else if (QByteArray(look) == "selected") {
            zone->select();
        }
        gallery.save(&shown.plot, QStringLiteral("zone_") + QLatin1String(look));
    }
}

} // namespace

int main(int argc, char** argv)
{
    return Vostra::Tools::runGallery(argc, argv, QString(), [](Vostra::Tools::Gallery& gallery) {
        thresholdLooks(gallery);
        zoneLooks(gallery);
    });
}
