/*
 * Puts the chamber list on the left beside the tabbed plots and keeps the two in step. A
 * selection, whether clicked in the list or applied by the host, goes first into the experiment
 * data set and from there, as chamber indexes, to the plots. Axis, channel and plot-set updates
 * pass straight through to the plots, whose busy signals are relayed to the host.
 */
#include "screens/analysis/AnalyseDataWidget.h"

#include "screens/analysis/AnalyseDataPlotsWidget.h"

#include "gui/widgets/LeftMenu.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Log.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

#include <exception>

namespace Vostra::Gui {

AnalyseDataWidget::AnalyseDataWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                                     QWidget* parent)
    : WidgetBackgroundFixer(parent), m_dataSet(data_set)
{
    setObjectName(QStringLiteral("AnalyseDataWidget"));
    setStyleSheet(QStringLiteral("QWidget{background-color:white;}"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_left_menu = new LeftMenu(QString(), m_dataSet, this, QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_left_menu, 0);
    m_plots = new AnalyseDataPlotsWidget(data_set, plot_exporter, this);
    // Stretch 1 against the menu's 0 gives the plots the spare width when the window grows.
    layout->addWidget(m_plots, 1);
    setLayout(layout);

    connect(m_left_menu, &LeftMenu::currentSelectionChanged, this, &AnalyseDataWidget::onChamberSelectionChanged);
    connect(m_plots, &AnalyseDataPlotsWidget::heavyProcessingStarted, this, &AnalyseDataWidget::heavyProcessingStarted);
    connect(m_plots, &AnalyseDataPlotsWidget::heavyProcessingFinished, this,
            &AnalyseDataWidget::heavyProcessingFinished);
}

// The permission is read at the moment of the call and the constructor does not make it, so the
// host has to call again whenever the answer may have changed.
void AnalyseDataWidget::checkPermissions()
{
    m_plots->setEditionEnabled(
        m_dataSet->experiment().hasPermission(LibElectronicRecords::Permission::AnalyseExperiment));
}

// Ends on the last tab and does not return to the one shown before.
void AnalyseDataWidget::showEachPlotTab()
{
    for (int tab = 0; tab < m_plots->count(); ++tab) {
        m_plots->setCurrentIndex(tab);
    }
}

void AnalyseDataWidget::onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes)
{
    try {
        m_dataSet->onChamberSelectionChanged(std::move(indexes));
        // Read back only after the data set has stored the selection: the list speaks in sorted
        // positions, the plots in chamber indexes, and the data set translates between them.
        const auto chambers = m_dataSet->selectedChambers();
        m_plots->onChamberSelectionChanged(QList<LibOrvid::Index>(chambers.begin(), chambers.end()));
    } catch (const std::exception& error) {
        LibUtils::log(L"AnalyseDataWidget: " + QString::fromLocal8Bit(error.what()).toStdWString(), LibUtils::Error);
    }
}

// Needs no try block, because the plots widget catches and logs standard exceptions itself.
void AnalyseDataWidget::onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_plots->onAxisUpdated(std::move(parameters));
}

void AnalyseDataWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_plots->processNewChannelConfiguration(std::move(parameters));
}

void AnalyseDataWidget::loadNewPlotSets(LibOrvidQt::Data::PlotSets sets)
{
    m_plots->loadNewPlotSets(std::move(sets));
}

void AnalyseDataWidget::showEvent(QShowEvent* event)
{
    m_left_menu->refreshChamberList();
    WidgetBackgroundFixer::showEvent(event);
}

void AnalyseDataWidget::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes)
{
    {
        // The list's own notice would hand the plots the same selection a second time.
        const QSignalBlocker quiet(m_left_menu);
        m_left_menu->setChamberSelection(indexes);
    }
    // Stands in for the blocked signal; without it neither the data set nor the plots would learn
    // of the selection.
    onChamberSelectionChanged(indexes);
}

} // namespace Vostra::Gui
