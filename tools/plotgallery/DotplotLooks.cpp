#include "DotplotLooks.h"

#include "gallery/Gallery.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/display/DotSeries.h"
#include "visualization/dotplots/CompensationDotplot2d.h"
#include "visualization/dotplots/DotCurve.h"
#include "visualization/dotplots/Heatmap.h"
#include "visualization/dotplots/PlotSettingsWidget.h"

#include <qwt_plot_spectrogram.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

#include <memory>
#include <random>

namespace Vostra::Tools {

namespace {

using Gui::Visualization::Dotplots::CompensationDotplot2d;
using Gui::Visualization::Dotplots::DotCurve;
using Gui::Visualization::Dotplots::Heatmap;
using Gui::Visualization::Dotplots::HeatmapColorMap;
using Gui::Visualization::Dotplots::HeatmapSettings;
using Gui::Visualization::Dotplots::PlotSettingsParameters;
using Gui::Visualization::Dotplots::PlotSettingsWidget;
using LibOrvid::Index;

// Four chambers of 5,000 droplets over Blue, Teal and Green, wide clusters.
std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> cloudDataSet()
{
    const TestSupport::ChannelClusters wide{2000, 9000, 900, 0.4};
    auto experiment = TestSupport::ExperimentBuilder()
                          .channels({0, 1, 2})
                          .clusters(0, wide)
                          .clusters(2, wide)
                          .chambers(4)
                          .dropletsPerChamber(5000)
                          .build();
    auto dataSet = std::make_unique<LibOrvidQt::Data::ExperimentDataSet>();
    dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(
        std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(3)}, {}));
    return dataSet;
}

void compensationLooks(Gallery& gallery)
{
    const auto dataSet = cloudDataSet();
    const QList<Index> chambers{Index(0), Index(1), Index(2), Index(3)};
    const std::vector<std::pair<const char*, boost::optional<LibOrvid::Compensation>>> matrices{
        {"compensation_plot_without_matrix", boost::none},
        {"compensation_plot_identity", LibOrvid::Compensation(3)},
        // 25 % of Blue spills into Green: the dark cloud leans below the light one.
        {"compensation_plot_moving_matrix", LibOrvid::Compensation(std::vector<double>{1, 0, 0.25, 0, 1, 0, 0, 0, 1, 0, 0, 0})},
    };
    for (const auto& [name, matrix] : matrices) {
        CompensationDotplot2d plot(dataSet.get(), 0, 2, nullptr);
        plot.resize(600, 450);
        plot.updateAxis(dataSet->axisParameters());
        plot.show();
        if (matrix) {
            plot.setCompensation(*matrix);
        }
        plot.setSelection(chambers);
        gallery.save(&plot, QString::fromLatin1(name));
    }
    // The moving matrix given to a plot that showed the identity: its light cloud is drawn from
    // the layer kept since then, and the picture is that of the moving matrix above.
    CompensationDotplot2d plot(dataSet.get(), 0, 2, nullptr);
    plot.resize(600, 450);
    plot.updateAxis(dataSet->axisParameters());
    plot.show();
    plot.setCompensation(*matrices[1].second);
    plot.setSelection(chambers);
    gallery.save(&plot, QStringLiteral("compensation_plot_identity_then_moving_matrix"));
    plot.setCompensation(*matrices[2].second);
    gallery.save(&plot, QStringLiteral("compensation_plot_moving_matrix_after_identity"));
}

// Three round clusters of different spread and weight as dots in light grey (as under a
// shown heat map) with the density layer over them.
void heatmapLooks(Gallery& gallery)
{
    std::mt19937 random(3);
    QVector<QPointF> points;
    struct Cluster {
        double x, y, spread;
        int count;
    };
    for (const Cluster& cluster : {Cluster{2500, 2500, 500, 30000}, Cluster{8000, 3000, 900, 12000}, Cluster{5000, 8500, 300, 4000}}) {
        std::normal_distribution<double> x(cluster.x, cluster.spread);
        std::normal_distribution<double> y(cluster.y, cluster.spread);
        for (int i = 0; i < cluster.count; ++i) {
            points.append(QPointF(x(random), y(random)));
        }
    }
    for (const std::size_t scale : {std::size_t{1}, std::size_t{5}}) {
        QwtPlot plot;
        plot.setAutoReplot(false);
        plot.setStyleSheet(QStringLiteral("background-color:white;"));
        plot.resize(600, 450);
        plot.setAxisScale(QwtPlot::xBottom, 0, 12000);
        plot.setAxisScale(QwtPlot::yLeft, 0, 12000);
        auto* dots = new DotCurve();
        dots->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(QColor(211, 211, 211, 250)), QPen(QColor(211, 211, 211, 252)),
                                      QSize(2, 2)));
        dots->setRenderHint(QwtPlotItem::RenderAntialiased);
        dots->setZ(0); // below the layer, as the classes 1 to 8 of a dot plot
        dots->setSamples(points);
        dots->attach(&plot);
        Heatmap heatmap;
        heatmap.setScale(scale);
        heatmap.setVisible(true);
        heatmap.setData(std::vector<QPointF>(points.begin(), points.end()));
        heatmap.layer()->attach(&plot);
        plot.enableAxis(QwtPlot::yRight);
        plot.setAxisTitle(QwtPlot::yRight, QStringLiteral("Density"));
        plot.axisWidget(QwtPlot::yRight)->setColorBarEnabled(true);
        plot.axisWidget(QwtPlot::yRight)->setColorMap(heatmap.valueInterval(), new HeatmapColorMap());
        plot.axisScaleDraw(QwtPlot::yRight)->enableComponent(QwtAbstractScaleDraw::Labels, false);
        plot.setAxisScale(QwtPlot::yRight, 0, 1);
        plot.replot();
        gallery.save(&plot, QStringLiteral("heatmap_scale_%1").arg(scale));
        heatmap.layer()->detach();
    }
}

void settingsLooks(Gallery& gallery)
{
    PlotSettingsParameters twoD;
    twoD.channelTitles = {"Blue (F0)", "Teal (F1)", "Green (F2)"};
    twoD.yChannelTitle = QStringLiteral("Green (F2)");
    twoD.yLowerBound = 0;
    twoD.yUpperBound = 12000;
    twoD.xChannelTitle = QStringLiteral("Blue (F0)");
    twoD.xBounds = std::make_pair(0.0, 11000.0);
    twoD.dotSize = 2;
    twoD.dotAlpha = 250;
    twoD.heatmapSettings = HeatmapSettings{true, 4};
    PlotSettingsWidget panel2d(twoD);
    panel2d.resize(600, 420);
    gallery.save(&panel2d, QStringLiteral("plot_settings_2d"));

    PlotSettingsParameters oneD = twoD;
    oneD.xChannelTitle.reset();
    oneD.xBounds.reset();
    oneD.heatmapSettings.reset();
    oneD.displayMode = QStringLiteral("Shuffled");
    oneD.displayModes = QVector<QString>{"Shuffled", "Spatial"};
    PlotSettingsWidget panel1d(oneD);
    panel1d.resize(600, 420);
    gallery.save(&panel1d, QStringLiteral("plot_settings_1d"));
}

} // namespace

void dotplotLooks(Gallery& gallery)
{
    compensationLooks(gallery);
    heatmapLooks(gallery);
    settingsLooks(gallery);
}

} // namespace Vostra::Tools
