#pragma once
// The result-table screen of the results stage: the results of every chamber under the
// experiment header, read only and grey.

#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidqt/experimentmvc/SortedIndex.h"

#include <QList>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

namespace ExperimentMvc {
class ViewResultsTable;
}

class ViewResultsTableWithHeader : public WidgetWithChamberSelectionWithHeader {
    Q_OBJECT

public:
    // The data set is not owned and must outlive the screen. The table starts folded.
    explicit ViewResultsTableWithHeader(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // A header click sorts the table only for a user with "Analyse Experiment".
    void checkPermissions();

protected:
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    ExperimentMvc::ViewResultsTable* m_table;
};

} // namespace Vostra::Gui
