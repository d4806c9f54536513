#pragma once
// The explore screen: the chamber list on the left and the explore work area, in which the
// droplets of a population, of zones picked on three 2-D dot plots or of a polygon drawn there
// are revealed on the image of the chosen chamber, and droplets can be excluded.

#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidgui/widgets/WidgetBackgroundFixer.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class ExploreChamberDisplay;
class LeftMenu;

class ExploreWidget : public LibOrvidGui::WidgetBackgroundFixer<WidgetWithChamberSelection> {
    Q_OBJECT

public:
    // The data set is not owned and must outlive the screen.
    explicit ExploreWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Exclusion needs the right to analyse; the plots and the chooser need none.
    void checkPermissions();

    LeftMenu* leftMenu() const { return m_left_menu; }
    ExploreChamberDisplay* display() const { return m_display; }

signals:
    void exclusionChanged();

public slots:
    // The first chamber the first row stands for is shown (a pooled row stands for several).
    void onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes);
    void onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters);
    void onExclusionChanged();
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);

protected:
    // Selects the first row in the list, then shows the rows' chamber.
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    LeftMenu* m_left_menu;
    ExploreChamberDisplay* m_display;
};

} // namespace Vostra::Gui
