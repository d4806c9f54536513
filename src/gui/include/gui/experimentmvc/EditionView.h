#pragma once
// The editable experiment table of the edit-data screen: each chamber's or pooling's identity
// and per-channel sample settings, edited in place, under buttons that add, remove, move,
// pool and unpool rows.

#include "gui/experimentmvc/ChamberDataTable.h"

#include "liborvidqt/data/vocabulary/Index.h"

#include <vector>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui::ExperimentMvc {

// The table's model is the data set's data table. Moves go to the model's move slots, one
// row at a time; pooling, unpooling and removal go through the data set, which records them.
class EditionView : public ChamberDataTable {
    Q_OBJECT

public:
    // The data set is not owned and must outlive the view.
    explicit EditionView(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // The six buttons; "Add Chamber(s)" stays disabled in regulated mode.
    QWidget* createToolsWidget() override;
    // With "Analyse Experiment" a double click edits a cell and the buttons work; without it
    // neither.
    void checkPermissions();

signals:
    void addClicked();
    void removeClicked();

private slots:
    // The selected rows move by one, from the last on (from the first on, up), and stay
    // selected; nothing moves when the bottom row (the top row) is among them.
    void onClickedMoveDown();
    void onClickedMoveUp();
    // Chambers of other settings are asked about first; after "Proceed" each setting of the
    // first chamber that differs on another is copied as an audited edit of its own (the
    // sample name and the channel settings through the table, the context through the data
    // set), and then the pooling is made. Nothing is copied when a copied context would give
    // two chambers one identity, and no pooling is made when an edit is refused.
    void onClickedPoolChambers();
    // A single pooling row alone: its pooling goes.
    void onClickedUnpoolChambers();

private:
    QList<LibOrvidQt::ExperimentMvc::SortedIndex> selectedRows() const;
    // The first chamber of each row, to find the rows again once they moved.
    std::vector<LibOrvid::Index> firstChambersOf(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& rows) const;
    // The moved rows selected again: the moves renumber the rows and end the selection.
    void reselect(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& rows, const std::vector<LibOrvid::Index>& chambers);
    bool haveSameSettings(const std::vector<LibOrvid::Index>& chambers) const;
    // Whether every chamber got the first one's settings; shows why not.
    bool copyFirstSettings(const std::vector<LibOrvid::Index>& chambers);

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    QWidget* m_tools = nullptr;
};

} // namespace Vostra::Gui::ExperimentMvc
