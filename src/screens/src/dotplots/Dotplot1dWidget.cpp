#include "screens/dotplots/Dotplot1dWidget.h"

#include "ExportDotplot1d.h"
#include "editing/EditingSupport.h"

#include "screens/dotplots/DotplotPages.h"
#include "screens/plotexport/PlotExporter.h"
#include "screens/plotexport/PlotImageFiles.h"
#include "screens/zoning/ZoningWidget.h"

#include "visualization/dotplots/GuardedWork.h"

#include "gui/helpers/FileNames.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"
#include "zoningeditor/PlotNavigator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <qwt_plot_renderer.h>

#include <gsl/narrow>

#include <algorithm>

namespace Vostra::Gui {

using LibOrvidQt::AxisParameter;
using LibOrvidQt::Data::Dotplot1DPage;
using LibOrvidQt::Data::Dotplot1DSet;
using LibOrvidQt::Data::PlotBounds;
using Visualization::Dotplots::Dotplot1d;
using Visualization::Dotplots::guarded;

namespace {

const QColor histogramPopulationColor(QStringLiteral("#f78c3e"));

// Entries without bounds get x 0 to 65535 and y from their channel's range; an entry naming a
// channel that `axes` lacks keeps none. Whether any entry was completed.
bool completeMissingBounds(std::vector<Dotplot1DPage>& pages, const QList<AxisParameter>& axes)
{
    bool completed = false;
    for (auto& page : pages) {
        for (auto& [cell, entry] : page) {
            const auto* y = axisOfChannel(axes, entry.y_channel);
            if (entry.bounds || y == nullptr) {
                continue;
            }
            entry.bounds = PlotBounds(0.0, 65535.0, static_cast<double>(y->minimum), static_cast<double>(y->maximum));
            completed = true;
        }
    }
    return completed;
}

// [y, x]: the channel's own parameter with the entry's y bounds, and the droplet-index entry
// with its x bounds. An entry without bounds keeps the channel's range and the plot's x.
QList<AxisParameter> entryAxes(const Dotplot1DSet& entry, const AxisParameter& channel)
{
    AxisParameter y = channel;
    if (!entry.bounds) {
        return {y};
    }
    y.minimum = axisEnd(entry.bounds->y_min);
    y.maximum = axisEnd(entry.bounds->y_max);
    AxisParameter x;
    x.channel_id = LibOrvidQt::xRangeChannelId;
    x.minimum = axisEnd(entry.bounds->x_min);
    x.maximum = axisEnd(entry.bounds->x_max);
    return {y, x};
}

Dotplot1DSet entryOf(const Dotplot1d& plot)
{
    const auto view = plot.navigator()->axesBounds();
    Dotplot1DSet entry;
    entry.bounds = PlotBounds(view.xMin, view.xMax, view.yMin, view.yMax);
    entry.y_channel = plot.yChannel();
    return entry;
}

} // namespace

Dotplot1dWidget::Dotplot1dWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter,
                                 QWidget* parent)
    : QWidget(parent), m_data_set(data_set)
{
    VEXOR_EXPECTS(data_set != nullptr);
    setObjectName(QStringLiteral("Dotplot1dWidget"));
    auto* zoning = new ZoningWidget(data_set, LibOrvidQt::TwoColors, this);
    connect(zoning, &ZoningWidget::colorModeChanged, this, [this](LibOrvidQt::ColorMode mode) { setColorMode(mode); });
    connect(zoning, &ZoningWidget::populationSelectionChanged, this,
            [this](boost::optional<LibOrvidQt::Population::Index> population) {
                guarded(this, [&] { colourByPopulation(population); });
            });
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
    m_export_plot->setVisible(false);
    m_export_plot->setColorMode(LibOrvidQt::TwoColors);
    setupPlotExporter(exporter);
    connect(zoning, &ZoningWidget::heavyProcessingStarted, this, &Dotplot1dWidget::heavyProcessingStarted);
    connect(zoning, &ZoningWidget::heavyProcessingFinished, this, &Dotplot1dWidget::heavyProcessingFinished);
    connect(zoning, &ZoningWidget::setToDisplayChanged, this, &Dotplot1dWidget::handleSetToDisplay);
    connect(zoning, &ZoningWidget::addSet, this, &Dotplot1dWidget::handleNewPlotSet);
    connect(zoning, &ZoningWidget::removeCurrentSet, this, &Dotplot1dWidget::handlePlotSetRemoved);
    for (const auto& [cell, shown] : plots()) {
        connect(shown, &Dotplot1d::plotSetShouldUpdate, this, &Dotplot1dWidget::storeCurrentPage);
    }
}

Dotplot1dWidget::~Dotplot1dWidget() = default;

int Dotplot1dWidget::pageCount() const
{
    return gsl::narrow<int>(m_pages.size());
}

// --- the screen's notifications ---

void Dotplot1dWidget::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    guarded(this, [&] { Holder::onChamberSelectionChanged(std::move(indexes)); });
}

void Dotplot1dWidget::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    guarded(this, [&] {
        for (const auto& [cell, shown] : plots()) {
            shown->updateAxis(parameters);
        }
    });
}

void Dotplot1dWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    guarded(this, [&] {
        std::vector<std::size_t> current;
        for (const auto& [cell, shown] : plots()) {
            current.push_back(shown->yChannel());
        }
        const auto channels = reassignChannelsCyclically(current, m_data_set->channelIds());
        std::size_t position = 0;
        for (const auto& [cell, shown] : plots()) {
            shown->setChannel(channels[position++]);
        }
        for (const auto& [cell, shown] : plots()) {
            shown->updateAxis(parameters);
        }
        auto* zoning = zoningWidget();
        zoning->setColorMode(LibOrvidQt::TwoColors);
        zoning->updateWidgetsVisbility();
        zoning->enableFullColorMode(m_data_set->usesFullColorChannels());
    });
}

// --- pages ---

void Dotplot1dWidget::loadNewPlotSets(PlotSets_t sets)
{
    guarded(this, [&] {
        static_cast<void>(gsl::narrow<int>(sets.size()));
        if (!sets.empty()) {
            m_pages = std::move(sets);
        } else if (m_pages.empty()) {
            m_pages.push_back(pageOfPlotChannels());
        }
        if (completeMissingBounds(m_pages, m_data_set->axisParameters())) {
            // The data set refuses a list that names a channel the experiment lacks; the pages
            // show all the same, that plot hidden.
            guarded(this, [this] { storePagesInExperiment(); });
        }
        showPage(0);
        zoningWidget()->numberOfPlotPagesChanged(pageCount(), 1);
    });
}

void Dotplot1dWidget::showPage(int index)
{
    const auto position = gsl::narrow<std::size_t>(index);
    VEXOR_EXPECTS(position < m_pages.size());
    const auto& page = m_pages[position];
    const auto axes = m_data_set->axisParameters();
    for (const auto& [cell, shown] : plots()) {
        const auto entry = page.find(cell);
        const auto* channel = entry == page.end() ? nullptr : axisOfChannel(axes, entry->second.y_channel);
        if (channel == nullptr) {
            setCellHidden(cell, true);
            continue;
        }
        if (const auto& bounds = entry->second.bounds) {
            shown->navigator()->setCurrentBounds({bounds->x_min, bounds->x_max, bounds->y_min, bounds->y_max});
        }
        shown->setChannel(entry->second.y_channel);
        shown->updateAxis(entryAxes(entry->second, *channel));
        setCellHidden(cell, false);
    }
    m_shown = position;
}

void Dotplot1dWidget::storeCurrentPage()
{
    guarded(this, [&] {
        const int page = zoningWidget()->currentPlotPage();
        if (page < 1 || page > pageCount()) {
            return;
        }
        keepPlotStateInPage(m_pages, static_cast<std::size_t>(page - 1), entryOf);
        storePagesInExperiment();
    });
}

void Dotplot1dWidget::storePagesInExperiment()
{
    m_data_set->setPlotSets(boost::none, m_pages, boost::none);
}

Dotplot1DPage Dotplot1dWidget::pageOfPlotChannels() const
{
    Dotplot1DPage page;
    for (const auto& [cell, shown] : plots()) {
        Dotplot1DSet entry;
        entry.y_channel = shown->yChannel();
        page.emplace(cell, entry);
    }
    return page;
}

Dotplot1DPage Dotplot1dWidget::newPage() const
{
    std::set<std::size_t> used;
    if (!m_pages.empty()) {
        for (const auto& [cell, entry] : m_pages.front()) {
            used.insert(entry.y_channel);
        }
    }
    const auto channels = m_data_set->channelIds();
    const auto axes = m_data_set->axisParameters();
    Dotplot1DPage page;
    for (const auto& [cell, shown] : plots()) {
        const auto unused = std::find_if(channels.begin(), channels.end(),
                                         [&used](std::size_t channel) { return used.count(channel) == 0; });
        if (unused == channels.end()) {
            page.emplace(cell, entryOf(*shown));
            continue;
        }
        used.insert(*unused);
        Dotplot1DSet entry;
        entry.y_channel = *unused;
        const auto* axis = axisOfChannel(axes, *unused);
        entry.bounds = axis == nullptr ? PlotBounds(0.0, 65000.0, 0.0, 65000.0)
                                       : PlotBounds(0.0, 65000.0, static_cast<double>(axis->minimum),
                                                    static_cast<double>(axis->maximum));
        page.emplace(cell, entry);
    }
    return page;
}

bool Dotplot1dWidget::auditPageChange(const std::wstring& action, int page, int total)
{
    return Editing::addAuditTrailEntry(*m_data_set,
                                           L"1D-Dotplot page: " + action + L" on page " + std::to_wstring(page)
                                               + L", total of pages is now: " + std::to_wstring(total),
                                           this);
}

void Dotplot1dWidget::handleNewPlotSet()
{
    guarded(this, [&] {
        auto* zoning = zoningWidget();
        if (!auditPageChange(L"new plot page added", zoning->currentPlotPage(), pageCount() + 1)) {
            // The navigation counted the page already: it follows the pages again.
            zoning->numberOfPlotPagesChanged(pageCount(), static_cast<int>(m_shown) + 1);
            return;
        }
        m_pages.push_back(newPage());
    });
}

void Dotplot1dWidget::handlePlotSetRemoved(int set_index, int current_index)
{
    guarded(this, [&] {
        const auto removed = pagePosition(set_index, m_pages.size());
        auto* zoning = zoningWidget();
        if (!auditPageChange(L"plot page removed", zoning->currentPlotPage(), pageCount() - 1)) {
            zoning->numberOfPlotPagesChanged(pageCount(), static_cast<int>(m_shown) + 1);
            return;
        }
        m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(removed));
        showPage(current_index);
        // Stored at once: a save before the next page change must not write the removed page.
        storePagesInExperiment();
    });
}

void Dotplot1dWidget::handleSetToDisplay(int set_index, int previous_index)
{
    guarded(this, [&] {
        const auto previous = pagePosition(previous_index, m_pages.size());
        const auto next = pagePosition(set_index, m_pages.size());
        keepPlotStateInPage(m_pages, previous, entryOf);
        showPage(gsl::narrow<int>(next));
        storeCurrentPage();
    });
}

// --- population colour ---

void Dotplot1dWidget::colourByPopulation(boost::optional<LibOrvidQt::Population::Index> population)
{
    if (population && population->position >= m_data_set->populationCount()) {
        population = boost::none;
    }
    const QColor colour = population ? m_data_set->population(*population).color : histogramPopulationColor;
    m_export_plot->setColor(colour);
    for (const auto& [cell, shown] : plots()) {
        shown->setColor(colour);
        shown->forceRedraw();
    }
}

// --- images ---

void Dotplot1dWidget::setupPlotExporter(PlotExporter* exporter)
{
    if (exporter == nullptr) {
        return;
    }
    QPointer<Dotplot1dWidget> page(this);
    exporter->addPerChamberExporter(1, [page](QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                              const QString& directory, const QString& file_prefix) {
        return page.isNull() ? QString() : page->writeChamberImages(renderer, chambers, directory, file_prefix);
    });
    exporter->addAllChambersExporter(1, [page](QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                               const QString& directory, const QString& file_prefix) {
        return page.isNull() ? QString() : page->writeAllChambersImages(renderer, chambers, directory, file_prefix);
    });
}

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

QString Dotplot1dWidget::writeImages(const QList<LibOrvid::Index>& chambers, const QString& directory,
                                     const QString& folder, const QString& file_prefix, const QString& name_start,
                                     QwtPlotRenderer* renderer)
{
    onChamberSelectionChanged(chambers);
    if (!QDir(directory).mkdir(folder)) {
        LibUtils::log((QStringLiteral("Failed to create the export directory: ") + directory + folder).toStdWString(),
                      LibUtils::Info);
    }
    const QString output = directory + folder;
    const auto axes = m_data_set->axisParameters();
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
    if (drawn->displayMode() != model->displayMode()) {
        drawn->setDisplayMode(model->displayMode());
    }
    drawn->onChamberSelectionChanged(chambers);
    // The shown plots took the chambers: they show their page again, zoom included.
    const auto showPageAgain = [this] {
        if (m_shown < m_pages.size()) {
            showPage(static_cast<int>(m_shown));
        }
    };
    for (const auto& axis : axes) {
        const QString name = file_prefix + name_start + QString::number(axis.channel_id + 1) + QStringLiteral(".png");
        const QString path = output + QDir::separator() + name;
        drawn->setChannel(axis.channel_id);
        drawn->updateAxis(axes);
        drawn->setExportFlag(true);
        drawn->forceRedraw();
        bool written = isValidFileName(name) && !drawn->isDirty() && (!QFileInfo::exists(path) || QFile::remove(path));
        if (written) {
            renderer->renderDocument(drawn, path, PlotImageFiles::imageSize, PlotImageFiles::imageResolution);
            const QFileInfo image(path);
            written = image.exists() && image.size() > 0;
        }
        drawn->setExportFlag(false);
        if (!written) {
            showPageAgain();
            throw LibUtils::RuntimeError(tr("An image has failed to be saved into the Temp directory. Possible wrong "
                                            "file name format.\nCurrent file name: '%1'")
                                             .arg(file_prefix)
                                             .toStdWString());
        }
        QCoreApplication::processEvents();
    }
    showPageAgain();
    return output;
}

} // namespace Vostra::Gui
