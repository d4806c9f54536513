#pragma once
// The selection of an experiment table kept as sorted table rows.

#include "gui/experimentmvc/IndexList.h"

#include <QItemSelection>
#include <QModelIndexList>

class QAbstractItemModel;

namespace Vostra::Gui::ExperimentMvc {

// The selected rows in ascending order (a pooling row before its chamber rows), without
// duplicates.
class CurrentSelectionHolder {
public:
    virtual ~CurrentSelectionHolder();

    // The model whose rows the selection names.
    virtual QAbstractItemModel* model() const = 0;

    const IndexList_t& currentSelection() const { return m_current_selection; }
    void clearCurrentSelection();
    // The rows of every index of the selection, a nested row with its parent's row.
    void setCurrentSelection(const QItemSelection& selection);
    // The rows of the indexes alone, their parents not looked at.
    void setCurrentSelectionFromRows(const QModelIndexList& rows);

private:
    void normalise();

    IndexList_t m_current_selection;
};

} // namespace Vostra::Gui::ExperimentMvc
