/*
 * Builds the five tabs of the analysis stage and passes the host's chamber selection, axis
 * parameters, channel configuration and plot sets on to them. Selection, axes and channels go out
 * by slot name through Qt's meta-object system, so a page takes part just by declaring the
 * matching slot; plot sets and the edition switch go by direct calls to known pages. Busy signals
 * of the dot-plot pages come back up through this widget's own pair. A standard exception thrown
 * while something is handed out ends in the log, not in the caller.
 */
#include "screens/analysis/AnalyseDataPlotsWidget.h"

#include "screens/dotplots/Dotplot1dWidget.h"
#include "screens/dotplots/Dotplot2dWidget.h"
#include "screens/dotplots/Dotplot3dWidget.h"
#include "screens/dotplots/HistogramPlotsWidget.h"
#include "screens/populations/PopulationEditor.h"
#include "screens/zoning/ZoningWidget.h"

#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/helpers/SlotInvocation.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Log.h"

#include <QMetaObject>
#include <QTabBar>

#include <exception>

namespace Vostra::Gui {

namespace {

// Calls `method` on every page that has a slot of `signature`, with one argument passed under
// `typeName`; the others are skipped without a word.
template <class Argument>
void forwardToPages(const QList<QWidget*>& pages, const char* signature, const char* method, const char* typeName,
                    const Argument& argument)
{
    // The slot is looked up first because invokeMethod prints a warning for a method it cannot
    // find. Both strings are matched at run time: if a page's slot is renamed or its parameter
    // type changes, everything still compiles and the page is skipped from then on.
    for (QWidget* page : pages) {
        if (LibOrvidGui::hasSlot(page, signature)) {
            QMetaObject::invokeMethod(page, method, Qt::AutoConnection, QArgument<Argument>(typeName, argument));
        }
    }
}

// Catches around the whole piece of work, not per page: the first page that throws ends the round,
// and the pages after it do not get the call. Exceptions not derived from std::exception pass
// through.
template <class Work> void guarded(Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        LibUtils::log(L"AnalyseDataPlotsWidget: " + QString::fromLocal8Bit(error.what()).toStdWString(),
                      LibUtils::Error);
    }
}

} // namespace

AnalyseDataPlotsWidget::AnalyseDataPlotsWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter,
                                               QWidget* parent)
    : TabWidget(parent), m_data_set(data_set)
{
    setObjectName(QStringLiteral("AnalyseDataPlotsWidget"));
    // The tabs take their width from the screen's, so that every title fits.
    adaptiveTabWidth = true;
    StyleSheetRegistry::instance().applyStyle(QPointer<QWidget>(tabBar()), TabBar);

    m_histograms = new HistogramPlotsWidget(data_set, exporter, nullptr);
    m_dotplot1d = new Dotplot1dWidget(data_set, exporter, nullptr);
    m_dotplot2d = new Dotplot2dWidget(data_set, exporter, nullptr);
    // Every plot may shrink to its smallest readable size, so that the screen fits a window of
    // 1200 by 949 pixels.
    for (const auto& [cell, plot] : m_dotplot2d->plots()) {
        // Expanding lets a layout press the plot below its size hint, down to its minimum size.
        plot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    auto* dotplot3d = new Dotplot3dWidget(data_set, this);
    dotplot3d->setObjectName(QStringLiteral("Dotplot3dWidget"));
    m_population_editor = new Populations::PopulationEditor(data_set, nullptr);
    // The order of these calls fixes the tab indexes, 0 for the histogram to 4 for the population
    // editor.
    addTab(tr("Histogram"), m_histograms);
    addTab(tr("1D dot plot"), m_dotplot1d);
    addTab(tr("2D dot plot"), m_dotplot2d);
    addTab(tr("3D dot plot"), dotplot3d);
    addTab(tr("Population Editor"), m_population_editor);
    connect(m_dotplot1d, &Dotplot1dWidget::heavyProcessingStarted, this, &AnalyseDataPlotsWidget::heavyProcessingStarted);
    connect(m_dotplot1d, &Dotplot1dWidget::heavyProcessingFinished, this,
            &AnalyseDataPlotsWidget::heavyProcessingFinished);
    connect(m_dotplot2d, &Dotplot2dWidget::heavyProcessingStarted, this, &AnalyseDataPlotsWidget::heavyProcessingStarted);
    connect(m_dotplot2d, &Dotplot2dWidget::heavyProcessingFinished, this,
            &AnalyseDataPlotsWidget::heavyProcessingFinished);
    // The 3D page reports through a callback instead of signals; true is turned into the started
    // signal and false into the finished one, so the host sees one protocol for the dot-plot
    // pages.
    dotplot3d->setBuildWatcher([this](bool building) {
        if (building) {
            emit heavyProcessingStarted();
        } else {
            emit heavyProcessingFinished();
        }
    });
    // Indexes count from 0, so 1 opens on the 1D dot plot; a tab inserted before it would change
    // the opening page.
    setCurrentIndex(1);
}

// The three plot pages each own a zoning panel, so the switch has to reach every one of them as
// well as the population editor.
void AnalyseDataPlotsWidget::setEditionEnabled(bool enabled)
{
    m_histograms->zoningWidget()->setEditionEnabled(enabled);
    m_dotplot1d->zoningWidget()->setEditionEnabled(enabled);
    m_dotplot2d->zoningWidget()->setEditionEnabled(enabled);
    m_population_editor->setEditionEnabled(enabled);
}

void AnalyseDataPlotsWidget::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    guarded([&] {
        forwardToPages(pages(), "onChamberSelectionChanged(const QList<LibOrvid::Index>&)", "onChamberSelectionChanged",
                       "const QList<LibOrvid::Index>&", indexes);
    });
}

void AnalyseDataPlotsWidget::onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters)
{
    guarded([&] {
        forwardToPages(pages(), "updateAxis(const QList<LibOrvidQt::AxisParameter>&)", "updateAxis",
                       "const QList<LibOrvidQt::AxisParameter>&", parameters);
    });
}

void AnalyseDataPlotsWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    guarded([&] {
        forwardToPages(pages(), "processNewChannelConfiguration(const QList<LibOrvidQt::AxisParameter>&)",
                       "processNewChannelConfiguration", "const QList<LibOrvidQt::AxisParameter>&", parameters);
    });
}

void AnalyseDataPlotsWidget::loadNewPlotSets(LibOrvidQt::Data::PlotSets sets)
{
    // The pages store the bounds they complete; that is no change of the user's, so an
    // experiment just opened stays unmodified.
    const bool wasModified = m_data_set->isModified();
    guarded([&] {
        m_histograms->loadNewPlotSets(sets.histogramSets());
        m_dotplot1d->loadNewPlotSets(sets.dotplot1DSets());
        m_dotplot2d->loadNewPlotSets(sets.dotplot2DSets());
    });
    // Runs even when a page threw, since the exception was already caught above. The flag is
    // cleared only if it was clear on entry: false before and true after goes back to false, while
    // true before stays true and keeps the user's unsaved changes marked.
    if (!wasModified && m_data_set->isModified()) {
        m_data_set->setModified(false);
    }
}

} // namespace Vostra::Gui
