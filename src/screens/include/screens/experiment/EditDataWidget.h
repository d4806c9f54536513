#pragma once
// The experiment editing screen: the experiment table under its header. Its controls come with its own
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

class EditDataWidget : public WidgetWithChamberSelectionWithHeader {
    Q_OBJECT

public:
    explicit EditDataWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Enables the screen's controls by the permissions of the logged-in user.
    void checkPermissions();

signals:
    void addClicked();

protected:
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
};

} // namespace Vostra::Gui
