#pragma once
// The experiment editing screen of the setup stage: the editable experiment table under the
// editable experiment header. It removes the selected chambers once the user confirms and
// hands the request to add chambers on to the shell.

#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidqt/experimentmvc/SortedIndex.h"

#include <QList>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

namespace ExperimentMvc {
class EditionView;
}

class EditDataWidget : public WidgetWithChamberSelectionWithHeader {
    Q_OBJECT

public:
    // The data set is not owned and must outlive the screen.
    explicit EditDataWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // The table, its buttons, the fluorophore and target editors and the comment need
    // "Analyse Experiment".
    void checkPermissions();

signals:
    void addClicked();

protected:
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;

private:
    // After "Yes", the data set removes its current selection (the table's last announced),
    // recorded first; a refused entry is shown and removes nothing. Row 0 is selected after,
    // when a chamber is left.
    void removeSelectedChambers();

    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    ExperimentMvc::EditionView* m_view;
};

} // namespace Vostra::Gui
