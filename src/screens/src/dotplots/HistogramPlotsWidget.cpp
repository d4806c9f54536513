#include "screens/dotplots/HistogramPlotsWidget.h"

#include "screens/plotexport/PlotImageFiles.h"
#include "screens/plotexport/ScreenImageWriters.h"
#include "screens/zoning/ZoningWidget.h"

#include "visualization/dotplots/GuardedWork.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QCoreApplication>

#include <qwt_plot_renderer.h>

namespace Vostra::Gui {

using LibOrvidQt::AxisParameter;
using LibOrvidQt::Data::PlotBounds;
using Visualization::Dotplots::guarded;

namespace {

// The narrowest a histogram becomes: its left axis and room for three labels of the bottom one.
constexpr int histogramLeastWidth = 280;

// The whole 16-bit scale, for entries loaded without bounds.
constexpr double fullScale = 65535.0;

} // namespace

HistogramPlotsWidget::HistogramPlotsWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter,
                                           QWidget* parent)
    : QWidget(parent), Holder(this, data_set, L"Histograms plot page")
{
    setObjectName(QStringLiteral("HistogramPlotsWidget"));
    auto* zoning = new ZoningWidget(data_set, LibOrvidQt::TwoColors, this);
    // Histograms have a single colour mode, two colours, and draw every chamber's histogram in
    // the channel's colour whatever the panel's mode.
    zoning->enableFullColorMode(false);
    zoning->enableDuplexColorMode(false);
    zoning->enablePopulationColorMode(false);
    const std::size_t channels[] = {0, 1, 2};
    const Cell cells[] = {Cell{0U, 0U}, Cell{0U, 1U}, Cell{1U, 0U}};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* shown = addPlot(cells[i], new Plot(data_set, channels[i], nullptr));
        // A histogram may shrink to its smallest readable size, so that the screen fits a
        // window of 1200 by 949 pixels and the zoning panel keeps its whole width in a window
        // of 1366 by 768. Its own least width would hold all the labels of its bottom axis side
        // by side, which the axis thins out instead.
        shown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        shown->setMinimumWidth(histogramLeastWidth);
    }
    setupLayout(this, zoning);
    m_export_plot = new Plot(data_set, 0, this);
    m_export_plot->setObjectName(QStringLiteral("histogram_export_plot"));
    m_export_plot->setVisible(false);
    registerImageWriters(exporter, 2, this);
    connectPageNavigation();
}

HistogramPlotsWidget::~HistogramPlotsWidget() = default;

// --- the screen's notifications ---

void HistogramPlotsWidget::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    selectChambers(std::move(indexes));
}

void HistogramPlotsWidget::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    updatePlotAxes(parameters);
}

void HistogramPlotsWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    guarded(this, [&] { takeChannelsInTurn(parameters); });
}

// --- pages ---

void HistogramPlotsWidget::loadNewPlotSets(PlotSets_t sets)
{
    loadPages(std::move(sets));
}

void HistogramPlotsWidget::handleNewPlotSet()
{
    addPage();
}

void HistogramPlotsWidget::handlePlotSetRemoved(int set_index, int current_index)
{
    removePage(set_index, current_index);
}

void HistogramPlotsWidget::handleSetToDisplay(int set_index, int previous_index)
{
    turnToPage(set_index, previous_index);
}

PlotBounds HistogramPlotsWidget::viewOf(const Plot& plot) const
{
    const auto view = plot.axesBounds();
    return PlotBounds(view.xMin, view.xMax, view.yMin, view.yMax);
}

void HistogramPlotsWidget::setView(Plot& plot, const PlotBounds& view)
{
    plot.setAxesBounds({view.x_min, view.x_max, view.y_min, view.y_max});
}

void HistogramPlotsWidget::keepScale(Entry& entry, Plot& plot) const
{
    entry.scale_linear = plot.isAxisScaleLinear();
}

void HistogramPlotsWidget::showScale(Plot& plot, const Entry& entry)
{
    if (plot.isAxisScaleLinear() != entry.scale_linear) {
        plot.setYAxisScaleLinearOrLog(entry.scale_linear);
    }
}

boost::optional<PlotBounds> HistogramPlotsWidget::loadedBounds(const AxisParameter*) const
{
    return PlotBounds(0.0, fullScale, 0.0, fullScale);
}

void HistogramPlotsWidget::storeInExperiment(const PlotSets_t& pages)
{
    dataSet().setPlotSets(pages, boost::none, boost::none);
}

void HistogramPlotsWidget::storeCompletedPages()
{
    // Completing bounds is no change of the user's: an experiment just opened stays
    // unmodified.
    auto& experiment = dataSet();
    const bool wasModified = experiment.isModified();
    storePages();
    if (!wasModified && experiment.isModified()) {
        experiment.setModified(false);
    }
}

void HistogramPlotsWidget::beforeAddingPage()
{
    // The navigation showed one page before any was loaded: it is the histograms'.
    holdShownPlotsAsFirstPage();
}

// --- images ---

QString HistogramPlotsWidget::writeChamberImages(QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                                 const QString& directory, const QString& file_prefix)
{
    return writeImages(chambers, directory, QStringLiteral("Histogram"), file_prefix, QStringLiteral("_Channel"),
                       renderer);
}

QString HistogramPlotsWidget::writeAllChambersImages(QwtPlotRenderer* renderer,
                                                     const QList<LibOrvid::Index>& chambers,
                                                     const QString& directory, const QString& file_prefix)
{
    // The exporter's prefix for all chambers ends with "_" already.
    return writeImages(chambers, directory, QStringLiteral("Histogram_All_Chambers"), file_prefix,
                       QStringLiteral("Channel"), renderer);
}

QString HistogramPlotsWidget::writeImages(const QList<LibOrvid::Index>& chambers, const QString& directory,
                                          const QString& folder, const QString& file_prefix,
                                          const QString& name_start, QwtPlotRenderer* renderer)
{
    // The shown histograms follow the chambers written, as the export leaves them.
    onChamberSelectionChanged(chambers);
    const QString output = PlotImageFiles::makeFolder(directory, folder);
    QwtPlotRenderer ownRenderer;
    if (renderer == nullptr) {
        renderer = &ownRenderer;
    }
    // The images come from the hidden export histogram, on the top-left histogram's scale: the
    // shown histograms keep their page.
    auto* drawn = m_export_plot;
    const bool linear = plot(Cell{0U, 0U})->isAxisScaleLinear();
    if (drawn->isAxisScaleLinear() != linear) {
        drawn->setYAxisScaleLinearOrLog(linear);
    }
    drawn->onChamberSelectionChanged(chambers);
    try {
        PlotImageFiles::ImageBatch images(*renderer);
        const auto axes = dataSet().axisParameters();
        for (const auto& axis : axes) {
            const QString name =
                file_prefix + name_start + QString::number(axis.channel_id + 1) + QStringLiteral(".png");
            drawn->setChannel(axis.channel_id);
            // The channel's axis titles; the image shows the whole histogram of the chambers.
            drawn->updateAxis(axes);
            drawn->redrawFitted();
            images.add(*drawn, output, name, !drawn->isDirty());
            QCoreApplication::processEvents();
        }
        images.finish();
    } catch (...) {
        showShownPageAgain();
        throw;
    }
    showShownPageAgain();
    return output;
}

} // namespace Vostra::Gui
