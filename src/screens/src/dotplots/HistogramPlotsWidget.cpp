#include "screens/dotplots/HistogramPlotsWidget.h"

#include "editing/EditingSupport.h"

#include "screens/dotplots/DotplotPages.h"
#include "screens/plotexport/PlotExporter.h"
#include "screens/plotexport/PlotImageFiles.h"
#include "screens/zoning/ZoningWidget.h"

#include "visualization/dotplots/GuardedWork.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Contract.h"

#include <QCoreApplication>
#include <QPointer>

#include <qwt_plot_renderer.h>

#include <gsl/narrow>

#include <algorithm>

namespace Vostra::Gui {

using LibOrvidQt::AxisParameter;
using LibOrvidQt::Data::HistogramPage;
using LibOrvidQt::Data::HistogramPlotSet;
using LibOrvidQt::Data::PlotBounds;
using Visualization::Dotplots::guarded;
using Visualization::Dotplots::HistogramPlot;

namespace {

// The narrowest a histogram becomes: its left axis and room for three labels of the bottom one.
constexpr int histogramLeastWidth = 280;

// The whole 16-bit scale, for entries loaded without bounds.
constexpr double fullScale = 65535.0;
// The fluorescence range of a new page's entry.
constexpr double newPageScale = 65000.0;

// Gives every entry without bounds 0 to 65535 on both axes; whether any entry was completed.
bool completeMissingHistogramBounds(std::vector<HistogramPage>& pages)
{
    bool completed = false;
    for (auto& page : pages) {
        for (auto& [cell, entry] : page) {
            if (!entry.bounds) {
                entry.bounds = PlotBounds(0.0, fullScale, 0.0, fullScale);
                completed = true;
            }
        }
    }
    return completed;
}

// [counts, fluorescence]: the channel's parameter (title, fluorophore) over the entry's y
// bounds, and the fluorescence entry over its x bounds; without bounds the channel's own.
QList<AxisParameter> histogramAxes(const HistogramPlotSet& entry, const AxisParameter& channel)
{
    AxisParameter counts = channel;
    if (!entry.bounds) {
        return {counts};
    }
    counts.minimum = axisEnd(entry.bounds->y_min);
    counts.maximum = axisEnd(entry.bounds->y_max);
    AxisParameter fluorescence;
    fluorescence.channel_id = LibOrvidQt::xRangeChannelId;
    fluorescence.minimum = axisEnd(entry.bounds->x_min);
    fluorescence.maximum = axisEnd(entry.bounds->x_max);
    return {counts, fluorescence};
}

PlotBounds viewOf(const HistogramPlot& plot)
{
    const auto view = plot.axesBounds();
    return PlotBounds(view.xMin, view.xMax, view.yMin, view.yMax);
}

HistogramPlotSet histogramSetOf(HistogramPlot& plot)
{
    HistogramPlotSet entry;
    entry.bounds = viewOf(plot);
    entry.y_channel = plot.yChannel();
    entry.scale_linear = plot.isAxisScaleLinear();
    return entry;
}

} // namespace

HistogramPlotsWidget::HistogramPlotsWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter,
                                           QWidget* parent)
    : QWidget(parent), m_data_set(data_set)
{
    VEXOR_EXPECTS(data_set != nullptr);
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
        auto* shown = addPlot(cells[i], new HistogramPlot(data_set, channels[i], nullptr));
        // A histogram may shrink to its smallest readable size, so that the screen fits a
        // window of 1200 by 949 pixels and the zoning panel keeps its whole width in a window
        // of 1366 by 768. Its own least width would hold all the labels of its bottom axis side
        // by side, which the axis thins out instead.
        shown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        shown->setMinimumWidth(histogramLeastWidth);
    }
    setupLayout(this, zoning);
    m_export_plot = new HistogramPlot(data_set, 0, this);
    m_export_plot->setObjectName(QStringLiteral("histogram_export_plot"));
    m_export_plot->setVisible(false);
    setupPlotExporter(exporter);
    connect(zoning, &ZoningWidget::setToDisplayChanged, this, &HistogramPlotsWidget::handleSetToDisplay);
    connect(zoning, &ZoningWidget::addSet, this, &HistogramPlotsWidget::handleNewPlotSet);
    connect(zoning, &ZoningWidget::removeCurrentSet, this, &HistogramPlotsWidget::handlePlotSetRemoved);
    for (const auto& [cell, shown] : plots()) {
        connect(shown, &HistogramPlot::plotSetShouldUpdate, this, [this] { guarded(this, [this] { storeCurrentPlotSet(); }); });
    }
}

HistogramPlotsWidget::~HistogramPlotsWidget() = default;

int HistogramPlotsWidget::pageCount() const
{
    return gsl::narrow<int>(m_pages.size());
}

// --- the screen's notifications ---

void HistogramPlotsWidget::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    guarded(this, [&] { Holder::onChamberSelectionChanged(std::move(indexes)); });
}

void HistogramPlotsWidget::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    guarded(this, [&] {
        for (const auto& [cell, shown] : plots()) {
            shown->updateAxis(parameters);
        }
    });
}

void HistogramPlotsWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    guarded(this, [&] {
        std::vector<std::size_t> current;
        for (const auto& [cell, shown] : plots()) {
            current.push_back(shown->yChannel());
        }
        // Without any channel the histograms keep theirs.
        const auto channels = reassignChannelsCyclically(current, m_data_set->channelIds());
        std::size_t position = 0;
        for (const auto& [cell, shown] : plots()) {
            shown->setChannel(channels[position++]);
        }
        for (const auto& [cell, shown] : plots()) {
            shown->updateAxis(parameters);
        }
    });
}

// --- pages ---

void HistogramPlotsWidget::loadNewPlotSets(PlotSets_t sets)
{
    guarded(this, [&] {
        static_cast<void>(gsl::narrow<int>(sets.size()));
        if (!sets.empty()) {
            m_pages = std::move(sets);
        } else if (m_pages.empty()) {
            m_pages.push_back(pageOfPlotChannels());
        }
        if (completeMissingHistogramBounds(m_pages)) {
            // Completing bounds is no change of the user's: an experiment just opened stays
            // unmodified.
            const bool wasModified = m_data_set->isModified();
            storePagesInExperiment();
            if (!wasModified && m_data_set->isModified()) {
                m_data_set->setModified(false);
            }
        }
        displayPlotSet(0);
        zoningWidget()->numberOfPlotPagesChanged(pageCount(), 1);
    });
}

void HistogramPlotsWidget::displayPlotSet(int index)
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
        const auto& set = entry->second;
        if (set.bounds) {
            shown->setAxesBounds({set.bounds->x_min, set.bounds->x_max, set.bounds->y_min, set.bounds->y_max});
        }
        shown->setChannel(set.y_channel);
        if (shown->isAxisScaleLinear() != set.scale_linear) {
            shown->setYAxisScaleLinearOrLog(set.scale_linear);
        }
        shown->updateAxis(histogramAxes(set, *channel));
        setCellHidden(cell, false);
    }
    m_shown = position;
}

void HistogramPlotsWidget::storeCurrentPlotSet()
{
    const int page = zoningWidget()->currentPlotPage();
    if (page < 1 || page > pageCount()) {
        return;
    }
    keepPlotStateInPage(m_pages, static_cast<std::size_t>(page - 1), histogramSetOf);
    storePagesInExperiment();
}

void HistogramPlotsWidget::storePagesInExperiment()
{
    // The data set refuses a list that names a channel the experiment lacks; the pages show
    // all the same, that histogram hidden.
    guarded(this, [this] { m_data_set->setPlotSets(m_pages, boost::none, boost::none); });
}

HistogramPage HistogramPlotsWidget::pageOfPlotChannels() const
{
    HistogramPage page;
    for (const auto& [cell, shown] : plots()) {
        HistogramPlotSet entry;
        entry.y_channel = shown->yChannel();
        entry.scale_linear = shown->isAxisScaleLinear();
        page.emplace(cell, entry);
    }
    return page;
}

HistogramPage HistogramPlotsWidget::newPage() const
{
    std::set<std::size_t> used;
    if (!m_pages.empty()) {
        for (const auto& [cell, entry] : m_pages.front()) {
            used.insert(entry.y_channel);
        }
    }
    const auto channels = m_data_set->channelIds();
    const auto axes = m_data_set->axisParameters();
    HistogramPage page;
    for (const auto& [cell, shown] : plots()) {
        HistogramPlotSet entry;
        const auto unused = std::find_if(channels.begin(), channels.end(),
                                         [&used](std::size_t channel) { return used.count(channel) == 0; });
        if (unused == channels.end()) {
            entry.y_channel = shown->yChannel();
            entry.bounds = viewOf(*shown);
        } else {
            used.insert(*unused);
            entry.y_channel = *unused;
            const auto* axis = axisOfChannel(axes, *unused);
            entry.bounds = axis == nullptr ? PlotBounds(0.0, newPageScale, 0.0, newPageScale)
                                           : PlotBounds(0.0, newPageScale, static_cast<double>(axis->minimum),
                                                        static_cast<double>(axis->maximum));
        }
        page.emplace(cell, entry);
    }
    return page;
}

bool HistogramPlotsWidget::auditPageChange(const std::wstring& action, int page, int total)
{
    if (Editing::addAuditTrailEntry(*m_data_set,
                                        L"Histograms plot page: " + action + L" on page " + std::to_wstring(page)
                                            + L", total of pages is now: " + std::to_wstring(total),
                                        this)) {
        return true;
    }
    // The navigation counted the change already: it follows the pages again.
    zoningWidget()->numberOfPlotPagesChanged(std::max(pageCount(), 1), static_cast<int>(m_shown) + 1);
    return false;
}

void HistogramPlotsWidget::handleNewPlotSet()
{
    guarded(this, [&] {
        if (m_pages.empty()) {
            // The navigation showed one page before any was loaded: it is the histograms'.
            m_pages.push_back(pageOfPlotChannels());
            keepPlotStateInPage(m_pages, 0, histogramSetOf);
        }
        if (!auditPageChange(L"new plot page added", zoningWidget()->currentPlotPage(), pageCount() + 1)) {
            return;
        }
        m_pages.push_back(newPage());
    });
}

void HistogramPlotsWidget::handlePlotSetRemoved(int set_index, int current_index)
{
    guarded(this, [&] {
        const auto removed = pagePosition(set_index, m_pages.size());
        if (!auditPageChange(L"plot page removed", zoningWidget()->currentPlotPage(), pageCount() - 1)) {
            return;
        }
        m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(removed));
        displayPlotSet(current_index);
        // Stored at once: a save before the next page change must not write the removed page.
        storePagesInExperiment();
    });
}

void HistogramPlotsWidget::handleSetToDisplay(int set_index, int previous_index)
{
    guarded(this, [&] {
        const auto previous = pagePosition(previous_index, m_pages.size());
        const auto next = pagePosition(set_index, m_pages.size());
        keepPlotStateInPage(m_pages, previous, histogramSetOf);
        displayPlotSet(gsl::narrow<int>(next));
        storeCurrentPlotSet();
    });
}

// --- images ---

void HistogramPlotsWidget::setupPlotExporter(PlotExporter* exporter)
{
    if (exporter == nullptr) {
        return;
    }
    QPointer<HistogramPlotsWidget> page(this);
    exporter->addPerChamberExporter(2, [page](QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                              const QString& directory, const QString& file_prefix) {
        return page.isNull() ? QString() : page->writeChamberImages(renderer, chambers, directory, file_prefix);
    });
    exporter->addAllChambersExporter(2, [page](QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                               const QString& directory, const QString& file_prefix) {
        return page.isNull() ? QString() : page->writeAllChambersImages(renderer, chambers, directory, file_prefix);
    });
}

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
    const auto showPageAgain = [this] {
        if (m_shown < m_pages.size()) {
            displayPlotSet(static_cast<int>(m_shown));
        }
    };
    try {
        PlotImageFiles::ImageBatch images(*renderer);
        const auto axes = m_data_set->axisParameters();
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
        showPageAgain();
        throw;
    }
    showPageAgain();
    return output;
}

} // namespace Vostra::Gui
