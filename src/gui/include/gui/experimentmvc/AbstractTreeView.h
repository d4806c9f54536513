#pragma once
// The base of the experiment tables and chamber lists: a tree view over an experiment item
// model that keeps and announces its selection as sorted table rows.

#include "gui/experimentmvc/CurrentSelectionHolder.h"
#include "gui/experimentmvc/IndexList.h"

#include <QItemSelection>
#include <QString>
#include <QTreeView>

namespace Vostra::Gui::ExperimentMvc {

// Whole rows are selected. The model's "sorted(int, Qt::SortOrder)" re-reads the selection
// under the new row numbers and its "clearSelection()" empties it, both without a signal;
// a model without those signals simply never sends them. A reset of the model keeps the
// selected rows that it still has, also without a signal: the table is reset when its contents
// change (new statistics, a zoning applied), and a selection to be dropped is cleared first.
class AbstractTreeView : public QTreeView, public CurrentSelectionHolder {
    Q_OBJECT

public:
    // `backgroundColor` is the table's style-sheet colour, e.g. "#FFFFFF".
    AbstractTreeView(QAbstractItemModel* model, QWidget* parent, const QString& backgroundColor);

    QAbstractItemModel* model() const override;
    // Empties the current selection and follows the new model.
    void setModel(QAbstractItemModel* model) override;

signals:
    // After every change of the view's selection, with the normalised rows.
    void currentSelectionChanged(IndexList_t);
    void addClicked();
    void removeClicked();

public slots:
    // Exactly these rows become selected (the first one current), rows the model lacks
    // select nothing; the view takes the keyboard focus.
    void setChamberSelection(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes);

protected:
    // Ctrl+C puts the shown columns of the selected rows on the clipboard, under their
    // header texts: one line per row, fields separated by tabs (a tab or line break within a
    // text becomes a space).
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void onSelectionChanged(QItemSelection selected, QItemSelection deselected);
    void onModelReset();
    void resetSelection();
    void onClearSelection();

private:
    void connectModel();
    // Selects exactly these rows of the model; the view's notice follows unless `quietly`.
    void selectRows(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes, bool quietly);

    IndexList_t m_rows_before_reset;
    bool m_selecting_quietly = false;
};

// Whether the object (null: no) has a signal of the signature, such as a model's
// "sorted(int, Qt::SortOrder)".
bool hasSignal(const QObject* object, const char* signature);

// The look of a table on the background colour.
QString treeViewStyleSheet(const QString& backgroundColor);

} // namespace Vostra::Gui::ExperimentMvc
