/*
 * Pairs a chamber list with a display of one chamber. A row picked in the list goes two ways, to
 * the display through this widget's slot and to the data set as the shared selection. A selection
 * applied from outside moves the list silently and updates the display directly, without sending
 * the list's single row to the data set. Exclusion changes made in the display are relayed
 * outwards and refresh the list.
 */
#include "screens/experiment/ExploreWidget.h"

#include "screens/explore/ExploreChamberDisplay.h"
#include "screens/selection/ScrollingStage.h"

#include "gui/widgets/LeftMenu.h"
#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

namespace Vostra::Gui {

ExploreWidget::ExploreWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : WidgetBackgroundFixer<WidgetWithChamberSelection>(parent), m_dataSet(data_set)
{
    setObjectName(QStringLiteral("ExploreWidget"));
    setStyleSheet(QStringLiteral("QWidget{background-color:white;}"));
    setAutoFillBackground(true);
    auto* layout = createHBoxLayout(0, 0, this);
    m_left_menu = new LeftMenu(QStringLiteral("ExploreWidget"), m_dataSet, this, QAbstractItemView::SingleSelection);
    layout->addWidget(m_left_menu);
    m_display = new ExploreChamberDisplay(m_dataSet, nullptr);
    layout->addWidget(createScrollingStage(m_display), 1);

    connect(m_left_menu, &LeftMenu::currentSelectionChanged, this, &ExploreWidget::onChamberSelectionChanged);
    connect(m_left_menu, &LeftMenu::currentSelectionChanged, m_dataSet,
            &LibOrvidQt::Data::ExperimentDataSet::onChamberSelectionChanged);
    connect(m_display, &ExploreChamberDisplay::exclusionChanged, this, &ExploreWidget::exclusionChanged);
    // Direct, so the list is refreshed before the display's emit returns.
    connect(m_display, &ExploreChamberDisplay::exclusionChanged, m_left_menu, &LeftMenu::refreshChamberList,
            Qt::DirectConnection);
}

void ExploreWidget::checkPermissions()
{
    m_display->setExclusionEnabled(
        m_dataSet->experiment().hasPermission(LibElectronicRecords::Permission::AnalyseExperiment));
}

void ExploreWidget::onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes)
{
    // The display takes a list but gets one chamber at most: if the selection maps to chambers 4,
    // 7 and 9, it is given 4 alone. An empty selection passes on an empty list.
    QList<LibOrvid::Index> shown;
    if (!indexes.isEmpty()) {
        const auto chambers = m_dataSet->chambersOf(indexes);
        if (!chambers.empty()) {
            shown.append(chambers.front());
        }
    }
    m_display->onChamberSelectionChanged(shown);
}

void ExploreWidget::onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_display->onAxisUpdated(std::move(parameters));
}

void ExploreWidget::onExclusionChanged()
{
    m_display->onExclusionChanged();
}

void ExploreWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_display->processNewChannelConfiguration(std::move(parameters));
}

void ExploreWidget::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes)
{
    {
        // The list's own notice would make its one row the shared selection.
        const QSignalBlocker quiet(m_left_menu);
        // On an empty selection mid() returns an empty list, so no index is read out of range.
        m_left_menu->setChamberSelection(indexes.mid(0, 1));
    }
    // The blocked signal would have reached the display, so it is updated by hand.
    onChamberSelectionChanged(indexes);
}

} // namespace Vostra::Gui
