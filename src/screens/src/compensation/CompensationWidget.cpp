/*
 * Puts the chamber list on the left and the compensation plots and matrix on the right, and passes
 * events between them and the rest of the program. A selection in the list goes through the data
 * set, which turns table rows into chambers, and on to the plots. Loaded matrices, axis changes
 * and plot sets are handed on to m_plot_pages, while its newCompensation signal is passed
 * outwards.
 */
#include "screens/compensation/CompensationWidget.h"

#include "screens/compensation/CompensationWidget2d.h"
#include "screens/selection/ScrollingStage.h"

#include "gui/widgets/LeftMenu.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QHBoxLayout>

namespace Vostra::Gui {

CompensationWidget::CompensationWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : WidgetBackgroundFixer<WidgetWithChamberSelection>(parent), m_dataSet(data_set)
{
    setObjectName(QStringLiteral("CompensationWidget"));
    setStyleSheet(QStringLiteral("QWidget{background-color:white;}"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_left_menu = new LeftMenu(QString(), m_dataSet, this, QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_left_menu, 0);
    m_plot_pages = new CompensationWidget2d(m_dataSet, nullptr);
    // Below the work area's own size (small screens, the window made small) it scrolls, so
    // that the screen never holds the main window at that size.
    layout->addWidget(createScrollingStage(m_plot_pages), 1);
    setLayout(layout);

    // Signal to signal: a matrix leaves through this widget, and one comes in through
    // onNewCompensation().
    connect(m_plot_pages, &CompensationWidget2d::newCompensation, this, &CompensationWidget::newCompensation);
    connect(m_left_menu, &LeftMenu::currentSelectionChanged, this, &CompensationWidget::onChamberSelectionChanged);
    connect(m_left_menu, &LeftMenu::currentSelectionChanged, m_dataSet,
            &LibOrvidQt::Data::ExperimentDataSet::onChamberSelectionChanged);
}

void CompensationWidget::checkPermissions()
{
    m_plot_pages->checkPermissions();
}

void CompensationWidget::onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes)
{
    // The data set must take the rows first, since selectedChambers() on the next line is read
    // from it.
    m_dataSet->onChamberSelectionChanged(indexes);
    const auto chambers = m_dataSet->selectedChambers();
    m_plot_pages->onChamberSelectionChanged(QList<LibOrvid::Index>(chambers.begin(), chambers.end()));
}

void CompensationWidget::onLoadCompensation(LibOrvid::CompensationWithName compensation)
{
    m_plot_pages->onLoadCompensationFile(std::move(compensation));
}

void CompensationWidget::onExperimentLoaded()
{
    m_plot_pages->onExperimentLoaded();
}

void CompensationWidget::onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_plot_pages->updateAxis(std::move(parameters));
}

void CompensationWidget::updateLabels()
{
    m_plot_pages->updateNameLabel();
}

void CompensationWidget::onNewCompensation(LibOrvid::CompensationWithName compensation)
{
    m_plot_pages->onNewCompensation(std::move(compensation));
}

void CompensationWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_plot_pages->processNewChannelConfiguration(std::move(parameters));
}

void CompensationWidget::loadNewPlotSets(LibOrvidQt::Data::PlotSets sets)
{
    // Just the 2D plot sets concern this screen.
    m_plot_pages->loadNewPlotSets(sets.dotplot2DSets());
}

void CompensationWidget::showEvent(QShowEvent* event)
{
    WidgetBackgroundFixer<WidgetWithChamberSelection>::showEvent(event);
    // The list may have gone out of date while the screen was hidden, so it is refreshed on each
    // showing.
    m_left_menu->refreshChamberList();
}

void CompensationWidget::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes)
{
    m_left_menu->setChamberSelection(indexes);
    // Called directly, so the data set and the plots follow even if the menu emits no signal for a
    // selection set in code.
    onChamberSelectionChanged(indexes);
}

} // namespace Vostra::Gui
