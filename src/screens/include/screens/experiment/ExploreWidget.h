#pragma once
// The explore screen: the droplets of one chamber, image and plots. Its controls come with its own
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

class ExploreWidget : public WidgetWithChamberSelection {
    Q_OBJECT

public:
    explicit ExploreWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Enables the screen's controls by the permissions of the logged-in user.
    void checkPermissions();

signals:
    void exclusionChanged();

public slots:
    void onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes);
    void onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters);
    void onExclusionChanged();
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);

protected:
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
};

} // namespace Vostra::Gui
