#include "screens/dotplots/Dotplot2dWidget.h"

#include "ExportDotplot2d.h"
#include "editing/EditingSupport.h"

#include "screens/dotplots/DotplotPages.h"
#include "screens/plotexport/PlotExporter.h"
#include "screens/plotexport/PlotImageFiles.h"
#include "screens/populations/PopulationAttributesPopup.h"
#include "screens/populations/PopulationTexts.h"
#include "screens/zoning/ZoningWidget.h"

#include "visualization/dotplots/GuardedWork.h"

#include "gui/helpers/FileNames.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"
#include "zoningeditor/PlotNavigator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <qwt_plot_renderer.h>

#include <algorithm>
#include <memory>

namespace Vostra::Gui {

using LibOrvidQt::Data::ExperimentDataSet;
using Visualization::Dotplots::Dotplot2d;
using Visualization::Dotplots::guarded;
using Cell = LibOrvidQt::Data::PlotPosition;

namespace {

const QColor defaultPopulationColor(QStringLiteral("#f78c3e"));
const QColor newPlotPopulationColor(179, 124, 78, 255);

struct PlotCell {
    Cell cell;
    std::size_t x;
    std::size_t y;
};

// The top-right plot shares its y channel with the top-left one, the bottom-left its x channel.
const PlotCell plotCells[] = {{Cell{0U, 0U}, 0, 1}, {Cell{0U, 1U}, 2, 1}, {Cell{1U, 0U}, 0, 2}};

} // namespace

Dotplot2dWidget::Dotplot2dWidget(ExperimentDataSet* data_set, PlotExporter* exporter, QWidget* parent)
    : QWidget(parent), Dotplot2DBasedWidget<Dotplot2d>(data_set), m_data_set(data_set)
{
    setObjectName(QStringLiteral("Dotplot2dWidget"));
    auto* zoning = new ZoningWidget(data_set, LibOrvidQt::FourColors, this);
    connect(zoning, &ZoningWidget::populationSelectionChanged, this, &Dotplot2dWidget::colourByPopulation);
    connect(zoning, &ZoningWidget::colorModeChanged, this,
            [this](LibOrvidQt::ColorMode mode) { setColorMode(mode); });
    connect(zoning, &ZoningWidget::removeCurrentPolygons, this, &Dotplot2dWidget::removeCurrentPolygons);
    for (const auto& [cell, x, y] : plotCells) {
        addPlot(cell, new Dotplot2d(data_set, x, y, this, true, true));
    }
    setupLayout(this, zoning);
    setColorMode(LibOrvidQt::FourColors);

    // Renders the export's images so that the shown plots keep their page, chambers, colour
    // mode and heat map while the export runs.
    m_export_plot = new ExportDotplot2d(data_set, this);
    m_export_plot->setObjectName(QStringLiteral("dotplot2d_export_plot"));
    m_export_plot->setVisible(false);
    m_export_plot->setColorMode(LibOrvidQt::FourColors);

    setupPlotExporter(exporter);
    connectPlots();
    connect(zoning, &ZoningWidget::heavyProcessingStarted, this, &Dotplot2dWidget::heavyProcessingStarted);
    connect(zoning, &ZoningWidget::heavyProcessingFinished, this, &Dotplot2dWidget::heavyProcessingFinished);
    connectNavigation();
}

Dotplot2dWidget::~Dotplot2dWidget() = default;

void Dotplot2dWidget::connectPlots()
{
    auto* zoning = zoningWidget();
    for (const auto& [cell, plot] : plots()) {
        connect(plot, &Dotplot2d::enteredPlot, zoning, &ZoningWidget::updateRosaceImage);
        connect(plot, &Dotplot2d::leavedPlot, zoning, &ZoningWidget::resetRosaceImage);
        connect(plot, &Dotplot2d::heavyProcessingStarted, this, &Dotplot2dWidget::heavyProcessingStarted);
        connect(plot, &Dotplot2d::heavyProcessingFinished, this, &Dotplot2dWidget::heavyProcessingFinished);
        // Queued: the pop-up opens once the plot has stored its polygon and its audit entry,
        // not inside the plot's mouse handling.
        connect(plot, &Dotplot2d::newPolygonCreated, this, &Dotplot2dWidget::onNewPolygonCreated,
                Qt::QueuedConnection);
        connect(plot, &Dotplot2d::plotSetShouldUpdate, this, &Dotplot2dWidget::storeCurrentPage);
        for (const auto& [otherCell, other] : plots()) {
            if (other != plot) {
                connect(plot, &Dotplot2d::itemSelectionModified, other, &Dotplot2d::clearItemSelection);
            }
        }
    }
}

void Dotplot2dWidget::connectNavigation()
{
    auto* zoning = zoningWidget();
    connect(
        zoning, &ZoningWidget::setToDisplayChanged, zoning,
        [this](int set_index, int previous_index) { onSetToDisplayChanged(set_index, previous_index); },
        Qt::DirectConnection);
    connect(
        zoning, &ZoningWidget::addSet, zoning, [this] { onAddSet(); }, Qt::DirectConnection);
    connect(
        zoning, &ZoningWidget::removeCurrentSet, zoning,
        [this](int removed_index, int current_index) { onRemoveCurrentSet(removed_index, current_index); },
        Qt::DirectConnection);
}

// --- chambers, axes and channels ---

void Dotplot2dWidget::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    Dotplot2DBasedWidget<Dotplot2d>::onChamberSelectionChanged(indexes);
}

void Dotplot2dWidget::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    for (const auto& [cell, plot] : plots()) {
        plot->updateAxis(parameters);
    }
}

void Dotplot2dWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    const auto channels = m_data_set->channelIds();
    std::vector<Cell> current;
    for (const auto& [cell, plot] : plots()) {
        current.push_back(Cell{plot->xChannel(), plot->yChannel()});
    }
    const auto pairs = tripletChannelPairs(current, channels);
    std::size_t i = 0;
    for (const auto& [cell, plot] : plots()) {
        const auto pair = pairs.at(i++);
        plot->setChannels(pair[0], pair[1]);
        // With fewer than three channels the pairs stay; a pair the experiment lacks is hidden.
        const auto has = [&channels](std::size_t channel) {
            return std::find(channels.begin(), channels.end(), channel) != channels.end();
        };
        setCellHidden(cell, !(has(pair[0]) && has(pair[1])));
    }
    updateAxis(parameters);
    auto* zoning = zoningWidget();
    zoning->setColorMode(LibOrvidQt::FourColors);
    zoning->updateWidgetsVisbility();
    zoning->enableFullColorMode(m_data_set->usesFullColorChannels());
}

void Dotplot2dWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    guarded(this, [this] {
        const auto stored = m_data_set->plotSets().dotplot2DSets();
        if (stored != pages()) {
            loadNewPlotSets(stored);
        }
    });
}

// --- pages ---

void Dotplot2dWidget::storeCurrentPage()
{
    const int page = zoningWidget()->currentPlotPage();
    if (page < 1 || page > pageCount()) {
        return;
    }
    keepPlotStateInPage(static_cast<std::size_t>(page - 1));
    storePagesInExperiment();
}

bool Dotplot2dWidget::auditPageChange(const std::wstring& action, int page, int total)
{
    return Editing::addAuditTrailEntry(*m_data_set,
                                           L"2D-Dotplot page: " + action + L" on page " + std::to_wstring(page)
                                               + L", total of pages is now: " + std::to_wstring(total),
                                           this);
}

void Dotplot2dWidget::onSetToDisplayChanged(int set_index, int previous_index)
{
    guarded(this, [&] {
        setToDisplay(set_index, previous_index);
        storeCurrentPage();
    });
}

void Dotplot2dWidget::onAddSet()
{
    guarded(this, [&] {
        auto* zoning = zoningWidget();
        if (!auditPageChange(L"new plot page added", zoning->currentPlotPage(), pageCount() + 1)) {
            // The navigation counted the page already: it follows the pages again.
            zoning->numberOfPlotPagesChanged(pageCount(), static_cast<int>(shownPageIndex()) + 1);
            return;
        }
        addPageFromPlots();
        storeCurrentPage();
    });
}

void Dotplot2dWidget::onRemoveCurrentSet(int removed_index, int current_index)
{
    guarded(this, [&] {
        auto* zoning = zoningWidget();
        if (!auditPageChange(L"plot page removed", zoning->currentPlotPage(), pageCount() - 1)) {
            zoning->numberOfPlotPagesChanged(pageCount(), static_cast<int>(shownPageIndex()) + 1);
            return;
        }
        removePage(removed_index);
        showPage(current_index);
        storeCurrentPage();
    });
}

// --- zoning items and populations ---

void Dotplot2dWidget::removeCurrentPolygons()
{
    for (const auto& [cell, plot] : plots()) {
        plot->removeCurrentPolygons();
    }
}

void Dotplot2dWidget::colourByPopulation(boost::optional<LibOrvidQt::Population::Index> population)
{
    if (population && population->position >= m_data_set->populationCount()) {
        population = boost::none;
    }
    const QColor colour = population ? m_data_set->population(*population).color : defaultPopulationColor;
    for (const auto& [cell, plot] : plots()) {
        plot->m_population_color = colour;
        plot->setPopulationDisplay(population.has_value());
        plot->redraw();
    }
}

void Dotplot2dWidget::onNewPolygonCreated()
{
    if (!zoningWidget()->isPopulationAutocreationActivated()) {
        return;
    }
    const std::size_t zones = LibOrvidQt::Zoning::zoneCount(m_data_set->experiment().zoning());
    if (zones == 0) {
        return;
    }
    Populations::PopulationAttributesPopup popup(&m_data_set->experiment().populations(), this);
    popup.setPopulation(tr("New Population"), newPlotPopulationColor, boost::none);
    if (popup.exec() != QDialog::Accepted) {
        return;
    }
    const std::vector<std::size_t> zoneList{zones - 1};
    const QString name = popup.populationName();
    if (!Editing::addAuditTrailEntry(*m_data_set, Populations::populationCreatedText(name, zoneList), this)) {
        return;
    }
    const auto failure = Editing::failureOf([&] {
        m_data_set->addPopulation(LibOrvidQt::Population::Population(std::vector<std::size_t>(zoneList), name,
                                                                      popup.populationColor()));
    });
    Editing::showFailure(this, failure);
}

// --- export ---

void Dotplot2dWidget::setupPlotExporter(PlotExporter* exporter)
{
    if (exporter == nullptr) {
        return;
    }
    QPointer<Dotplot2dWidget> page(this);
    exporter->addPerChamberExporter(0, [page](QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                              const QString& directory, const QString& file_prefix) {
        if (page.isNull()) {
            return QString();
        }
        if (!QDir(directory).mkdir(QStringLiteral("Dotplot2D"))) {
            LibUtils::log((QStringLiteral("Failed to create the export directory: ") + directory).toStdWString(),
                          LibUtils::Info);
        }
        const QString output = directory + QStringLiteral("Dotplot2D");
        const bool onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        bool written = false;
        const bool called = QMetaObject::invokeMethod(
            page.data(), "exportTwoD", onGuiThread ? Qt::AutoConnection : Qt::BlockingQueuedConnection,
            Q_RETURN_ARG(bool, written), QArgument<QwtPlotRenderer*>("QwtPlotRenderer*", renderer),
            QArgument<QList<LibOrvid::Index>>("QList<Vostra::LibOrvid::Index>", chambers),
            Q_ARG(QString, file_prefix), Q_ARG(QString, output));
        if (!called || !written) {
            throw LibUtils::RuntimeError(
                Dotplot2dWidget::tr("An image has failed to be saved into the Temp directory. Possible wrong file name format.\n"
                   "Current file name: '%1'")
                    .arg(file_prefix)
                    .toStdWString());
        }
        return output;
    });
}

bool Dotplot2dWidget::exportTwoD(QwtPlotRenderer* renderer, QList<Vostra::LibOrvid::Index> selec, QString file_name,
                                 QString output_dir)
{
    bool written = false;
    guarded(this, [&] {
        std::unique_ptr<QwtPlotRenderer> own;
        if (renderer == nullptr) {
            own = std::make_unique<QwtPlotRenderer>();
            renderer = own.get();
        }
        m_export_plot->setColorMode(LibOrvidQt::FourColors);
        m_export_plot->onChamberSelectionChanged(selec);
        const auto axes = m_data_set->axisParameters();
        for (const auto& page : pages()) {
            for (const auto& [cell, entry] : page) {
                const auto shown = plots().find(cell);
                if (shown == plots().end()) {
                    continue;
                }
                if (!exportEntry(renderer, *shown->second, entry, axes, file_name, output_dir)) {
                    return;
                }
            }
        }
        written = true;
    });
    return written;
}

bool Dotplot2dWidget::exportEntry(QwtPlotRenderer* renderer, const Dotplot2d& shown,
                                  const LibOrvidQt::Data::Dotplot2DSet& entry,
                                  const QList<LibOrvidQt::AxisParameter>& axes, const QString& file_name,
                                  const QString& output_dir)
{
    auto parameters = entryAxisParameters(entry, axes);
    if (!parameters) {
        // The page hides this plot: the experiment lacks one of its channels.
        return true;
    }
    // The images always carry the channels' names, also under a compensation.
    for (auto& parameter : *parameters) {
        parameter.title = m_data_set->channelName(parameter.channel_id);
    }
    const QString name = file_name + QStringLiteral("_Channel") + QString::number(entry.x_channel + 1)
        + QStringLiteral("_Channel") + QString::number(entry.y_channel + 1) + QStringLiteral(".png");
    if (!isValidFileName(name)) {
        return false;
    }
    auto* plot = m_export_plot;
    plot->m_dot_size = shown.m_dot_size;
    plot->m_dot_alpha = shown.m_dot_alpha;
    plot->m_population_color = shown.m_population_color;
    plot->setPopulationDisplay(shown.populationDisplay());
    if (const auto& bounds = entry.bounds) {
        plot->navigator()->setCurrentBounds({bounds->x_min, bounds->x_max, bounds->y_min, bounds->y_max});
    }
    plot->setChannels(entry.x_channel, entry.y_channel);
    plot->updateAxis(*parameters);
    plot->redraw();
    if (plot->isDirty()) {
        // The droplets could not be read: no stale picture is written in their place.
        return false;
    }
    const QString path = output_dir + QDir::separator() + name;
    // A name repeated by a later plot replaces the earlier image.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        return false;
    }
    renderer->renderDocument(plot, path, PlotImageFiles::imageSize, PlotImageFiles::imageResolution);
    const QFileInfo image(path);
    return image.exists() && image.size() > 0;
}

} // namespace Vostra::Gui
