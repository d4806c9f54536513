#pragma once
// The results table: per chamber the validity, droplet count and eight columns per
// population, which fold to the first three of each population.

#include "gui/experimentmvc/ChamberDataTable.h"

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui::ExperimentMvc {

// Collapsed from construction; every reset, insertion or removal of the model's columns
// applies the current state again.
class ViewResultsTable : public ChamberDataTable {
    Q_OBJECT
    Q_PROPERTY(bool isExpanded READ isExpanded)

public:
    // The data set (not owned) outlives the table.
    ViewResultsTable(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent = nullptr);

    bool isExpanded() const { return m_is_expanded; }

    // The button that shows and hides the further columns.
    QWidget* createToolsWidget() override;

public slots:
    void expandColumns();
    void collapseColumns();

private:
    void applyColumnState();

    bool m_is_expanded = false;
};

} // namespace Vostra::Gui::ExperimentMvc
