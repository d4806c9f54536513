/*
 * Shows three one-dimensional dot plots, one per channel, beside a zoning panel, and writes plot
 * images to disk. Signals from the panel set the colour mode and the population colour, while the
 * page handlers pass plot set changes on to the page functions. Images are drawn by a separate
 * hidden plot that copies its look from the top-left one. That plot therefore has to receive
 * colour changes together with the shown plots.
 */
#include "screens/dotplots/Dotplot1dWidget.h"

#include "ExportDotplot1d.h"

#include "screens/plotexport/PlotImageFiles.h"
#include "screens/plotexport/ScreenImageWriters.h"
#include "screens/zoning/ZoningWidget.h"

#include "visualization/dotplots/GuardedWork.h"

#include "gui/helpers/FileNames.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"
#include "zoningeditor/PlotNavigator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <qwt_plot_renderer.h>



namespace Vostra::Gui {

using LibOrvidQt::AxisParameter;
using LibOrvidQt::Data::PlotBounds;
using Visualization::Dotplots::Dotplot1d;
using Visualization::Dotplots::guarded;

namespace {

// Used when no population is selected or the selected one is not in the data set.
const QColor histogramPopulationColor(QStringLiteral("#f78c3e"));

} // namespace

Dotplot1dWidget::Dotplot1dWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter,
                                 QWidget* parent)
    : QWidget(parent), Holder(this, data_set, L"1D-Dotplot page")
{
    setObjectName(QStringLiteral("Dotplot1dWidget"));
    auto* zoning = new ZoningWidget(data_set, LibOrvidQt::TwoColors, this);
    connect(zoning, &ZoningWidget::colorModeChanged, this, [this](LibOrvidQt::ColorMode mode) { setColorMode(mode); });
    connect(zoning, &ZoningWidget::populationSelectionChanged, this,
            [this](boost::optional<LibOrvidQt::Population::Index> population) {
                guarded(this, [&] { colourByPopulation(population); });
            });
    // The two arrays are read in step, so channel 1 goes to cell (0, 1) and channel 2 to cell (1,
    // 0). A further plot needs an entry in both and a higher loop limit.
    const std::size_t channels[] = {0, 1, 2};
    const Cell cells[] = {Cell{0U, 0U}, Cell{0U, 1U}, Cell{1U, 0U}};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* shown = addPlot(cells[i], new Dotplot1d(data_set, channels[i], nullptr));
        // A plot may shrink to its smallest readable size, not only to the size it prefers, so
        // that the screen fits a window of 1200 by 949 pixels.
        shown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    setupLayout(this, zoning);
    setColorMode(LibOrvidQt::TwoColors);
    m_export_plot = new ExportDotplot1d(data_set, this);
    m_export_plot->setObjectName(QStringLiteral("dotplot1d_export_plot"));
    // Hidden explicitly because a child widget would otherwise appear together with its parent.
    m_export_plot->setVisible(false);
    m_export_plot->setColorMode(LibOrvidQt::TwoColors);
    registerImageWriters(exporter, 1, this);
    connect(zoning, &ZoningWidget::heavyProcessingStarted, this, &Dotplot1dWidget::heavyProcessingStarted);
    connect(zoning, &ZoningWidget::heavyProcessingFinished, this, &Dotplot1dWidget::heavyProcessingFinished);
    connectPageNavigation();
}

Dotplot1dWidget::~Dotplot1dWidget() = default;

// --- the screen's notifications ---

void Dotplot1dWidget::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    selectChambers(std::move(indexes));
}

void Dotplot1dWidget::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    updatePlotAxes(parameters);
}

void Dotplot1dWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    // The channels are taken over first, then the panel falls back to two colours. Whether full
    // colour is offered is decided last, from what the data set now reports.
    guarded(this, [&] {
        takeChannelsInTurn(parameters);
        auto* zoning = zoningWidget();
        zoning->setColorMode(LibOrvidQt::TwoColors);
        zoning->updateWidgetsVisbility();
        zoning->enableFullColorMode(dataSet().usesFullColorChannels());
    });
}

// --- pages ---

void Dotplot1dWidget::loadNewPlotSets(PlotSets_t sets)
{
    loadPages(std::move(sets));
}

void Dotplot1dWidget::handleNewPlotSet()
{
    addPage();
}

void Dotplot1dWidget::handlePlotSetRemoved(int set_index, int current_index)
{
    removePage(set_index, current_index);
}

void Dotplot1dWidget::handleSetToDisplay(int set_index, int previous_index)
{
    turnToPage(set_index, previous_index);
}

// Counterpart of setView: both pass the limits in the order x minimum, x maximum, y minimum, y
// maximum, so a view read here can be set again unchanged.
PlotBounds Dotplot1dWidget::viewOf(const Dotplot1d& plot) const
{
    const auto view = plot.navigator()->axesBounds();
    return PlotBounds(view.xMin, view.xMax, view.yMin, view.yMax);
}

void Dotplot1dWidget::setView(Dotplot1d& plot, const PlotBounds& view)
{
    plot.navigator()->setCurrentBounds({view.x_min, view.x_max, view.y_min, view.y_max});
}

boost::optional<PlotBounds> Dotplot1dWidget::loadedBounds(const AxisParameter* channel) const
{
    // The whole droplet index over the channel's range; an entry naming a channel the
    // experiment lacks keeps none.
    if (channel == nullptr) {
        return boost::none;
    }
    // A channel ranging from 100 to 3000 gives x from 0 to 65535 and y from 100 to 3000.
    return PlotBounds(0.0, 65535.0, static_cast<double>(channel->minimum), static_cast<double>(channel->maximum));
}

void Dotplot1dWidget::storeInExperiment(const PlotSets_t& pages)
{
    // Only the second of the three arguments carries pages; the other two are passed as none.
    dataSet().setPlotSets(boost::none, pages, boost::none);
}

// --- population colour ---

void Dotplot1dWidget::colourByPopulation(boost::optional<LibOrvidQt::Population::Index> population)
{
    // Positions count from zero, so with four populations position 4 is already out of range and
    // falls back to the default colour. The check has to come before the lookup below.
    if (population && population->position >= dataSet().populationCount()) {
        population = boost::none;
    }
    const QColor colour = population ? dataSet().population(*population).color : histogramPopulationColor;
    m_export_plot->setColor(colour);
    for (const auto& [cell, shown] : plots()) {
        shown->setColor(colour);
        shown->forceRedraw();
    }
}

// --- images ---

QString Dotplot1dWidget::writeChamberImages(QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                            const QString& directory, const QString& file_prefix)
{
    return writeImages(chambers, directory, QStringLiteral("Dotplot1D"), file_prefix, QStringLiteral("_Channel"),
                       renderer);
}

QString Dotplot1dWidget::writeAllChambersImages(QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                                const QString& directory, const QString& file_prefix)
{
    // The exporter's prefix for all chambers ends with "_" already.
    return writeImages(chambers, directory, QStringLiteral("Dotplot1D_All_Chambers"), file_prefix,
                       QStringLiteral("Channel"), renderer);
}

// Writes one PNG per channel axis into a subfolder and returns that folder's path. The directory
// must end with a separator, since the folder name is appended directly: "/tmp/" and "Dotplot1D"
// give "/tmp/Dotplot1D".
QString Dotplot1dWidget::writeImages(const QList<LibOrvid::Index>& chambers, const QString& directory,
                                     const QString& folder, const QString& file_prefix, const QString& name_start,
                                     QwtPlotRenderer* renderer)
{
    onChamberSelectionChanged(chambers);
    // mkdir also returns false when the folder already exists, so this is only logged and the
    // export goes on. A folder that is really unusable shows up below, when no image file appears.
    if (!QDir(directory).mkdir(folder)) {
        LibUtils::log((QStringLiteral("Failed to create the export directory: ") + directory + folder).toStdWString(),
                      LibUtils::Info);
    }
    const QString output = directory + folder;
    const auto axes = dataSet().axisParameters();
    QwtPlotRenderer ownRenderer;
    if (renderer == nullptr) {
        renderer = &ownRenderer;
    }
    // The images come from the hidden export plot, drawn like the top-left plot: the shown
    // plots keep their page.
    const Dotplot1d* model = plot(Cell{0U, 0U});
    auto* drawn = m_export_plot;
    drawn->m_dot_size = model->m_dot_size;
    drawn->m_dot_alpha = model->m_dot_alpha;
    // The mode is set only when it differs, and before the chambers and channels are handed over.
    if (drawn->displayMode() != model->displayMode()) {
        drawn->setDisplayMode(model->displayMode());
    }
    drawn->onChamberSelectionChanged(chambers);
    for (const auto& axis : axes) {
        // Channel ids start at zero but file names at one: prefix "Run" with channel 0 gives
        // "Run_Channel1.png". The all-chambers export reaches the same pattern from "Run_" and
        // "Channel".
        const QString name = file_prefix + name_start + QString::number(axis.channel_id + 1) + QStringLiteral(".png");
        const QString path = output + QDir::separator() + name;
        drawn->setChannel(axis.channel_id);
        drawn->updateAxis(axes);
        // Raised before the redraw so that the plot is redrawn with the flag set, and lowered
        // again once the image has been rendered.
        drawn->setExportFlag(true);
        drawn->forceRedraw();
        // An older file of the same name is removed first. Otherwise it could pass the existence
        // check below and hide a failed rendering.
        bool written = isValidFileName(name) && !drawn->isDirty() && (!QFileInfo::exists(path) || QFile::remove(path));
        if (written) {
            // renderDocument returns no result, so success is judged by whether a file with
            // content exists afterwards.
            renderer->renderDocument(drawn, path, PlotImageFiles::imageSize, PlotImageFiles::imageResolution);
            const QFileInfo image(path);
            written = image.exists() && image.size() > 0;
        }
        drawn->setExportFlag(false);
        // The first failure ends the export. Images already written stay in the folder, and the
        // page is put back before the exception leaves.
        if (!written) {
            showShownPageAgain();
            throw LibUtils::RuntimeError(tr("An image has failed to be saved into the Temp directory. Possible wrong "
                                            "file name format.\nCurrent file name: '%1'")
                                             .arg(file_prefix)
                                             .toStdWString());
        }
        // Lets pending events run between images, so other handlers of the application may execute
        // in the middle of the export. The loop itself walks a local copy of the axes.
        QCoreApplication::processEvents();
    }
    // The call at the top changed the chamber selection, so the page has to be shown again on
    // success as well as on failure.
    showShownPageAgain();
    return output;
}

} // namespace Vostra::Gui
