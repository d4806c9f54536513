#pragma once
// The wide experiment table: its first column, the chamber name with its quality flag, stays
// in place while the other columns scroll under a two-line header that sorts on a click.

#include "gui/experimentmvc/AbstractTreeView.h"

#include <map>

class QStyledItemDelegate;

namespace Vostra::Gui::ExperimentMvc {

// A second view on the same model and selection model covers column 0 and follows the
// table's vertical scrolling, row opening and column 0 width. Columns whose header data
// (Qt::UserRole) names an editor type get that editor's delegate.
class ChamberDataTable : public AbstractTreeView {
    Q_OBJECT

public:
    ChamberDataTable(QAbstractItemModel* model, QWidget* parent = nullptr);

    // The table's tool buttons, placed above the table by its screen.
    virtual QWidget* createToolsWidget() = 0;

    // Fixed height of both headers.
    void setHeaderHeight(int height);
    // Sorting on a header click, on both views (which must agree: contract). Switching it
    // never sorts the model by itself.
    void setTableSortingEnabled(bool enabled);

    // The view over column 0.
    QTreeView* frozenView() const { return m_frozen_view; }

public slots:
    // Opens the row, keeping the horizontal scroll position.
    void expand(QModelIndex index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

    // Every column's delegate from its header's editor type; one delegate per type, reused.
    void updateColumnDelegates();
    void updateFrozenColumnGeometry();
    // The selected rows become the current selection, announced.
    void announceSelectedRows();

private slots:
    void updateSectionWidth(int logicalIndex, int oldSize, int newSize);

private:
    void setUpHeader(QTreeView* view);
    void setUpFrozenView();

    QTreeView* m_frozen_view;
    // By editor type; null for a type without an editor.
    std::map<int, QStyledItemDelegate*> m_editor_delegates;
};

} // namespace Vostra::Gui::ExperimentMvc
