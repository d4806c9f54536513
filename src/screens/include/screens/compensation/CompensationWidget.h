#pragma once
// The spillover compensation screen: the experiment's chamber list on the left, the
// compensation plot pages with the matrix editor filling the rest. It holds no compensation
// logic of its own: it keeps the shared chamber selection in step with its list and hands
// every call on to the plot pages.

#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidgui/widgets/WidgetBackgroundFixer.h"
#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>
#include <QString>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class CompensationWidget2d;
class LeftMenu;

class CompensationWidget : public LibOrvidGui::WidgetBackgroundFixer<WidgetWithChamberSelection> {
    Q_OBJECT

public:
    explicit CompensationWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Enables the screen's controls by the permissions of the logged-in user.
    void checkPermissions();

    LeftMenu* leftMenu() const { return m_left_menu; }
    CompensationWidget2d* plotPages() const { return m_plot_pages; }

signals:
    void newCompensation(LibOrvid::CompensationWithName compensation);

public slots:
    void onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes);
    void onLoadCompensation(LibOrvid::CompensationWithName compensation);
    void onExperimentLoaded();
    void onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters);
    void updateLabels();
    void onNewCompensation(LibOrvid::CompensationWithName compensation);
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);
    void loadNewPlotSets(LibOrvidQt::Data::PlotSets sets);

protected:
    void showEvent(QShowEvent* event) override;
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    LeftMenu* m_left_menu;
    CompensationWidget2d* m_plot_pages;
};

} // namespace Vostra::Gui
