#pragma once
// The spillover compensation screen: the matrix editor beside its plots. Its controls come with its own
// work; until then it is an empty white page whose slots change nothing.

#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>
#include <QString>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class CompensationWidget : public WidgetWithChamberSelection {
    Q_OBJECT

public:
    explicit CompensationWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Enables the screen's controls by the permissions of the logged-in user.
    void checkPermissions();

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
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
};

} // namespace Vostra::Gui
