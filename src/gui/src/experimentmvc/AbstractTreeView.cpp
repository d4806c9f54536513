/*
 * A tree view that keeps the selected rows as a list of its own beside Qt's selection and emits
 * currentSelectionChanged when that selection changes. setModel drops the links to the old model,
 * installs the new one and wires it through connectModel. From then on a selection change
 * refreshes the list, and a model reset saves the rows beforehand and selects them again
 * unannounced. The model signals sorted and clearSelection are optional and linked only when
 * declared. Ctrl+C copies the shown columns as tab-separated text.
 */
#include "gui/experimentmvc/AbstractTreeView.h"

#include "liborvidgui/style/Palette.h"
#include "liborvidqt/GuiSettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaObject>

#include <utility>

namespace Vostra::Gui::ExperimentMvc {

// The meta-object stores normalised signatures, so "sorted(int, Qt::SortOrder)" is looked up as
// "sorted(int,Qt::SortOrder)". An unknown signal gives index -1 and so false.
bool hasSignal(const QObject* object, const char* signature)
{
    return object != nullptr
        && object->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signature).constData()) >= 0;
}

namespace {

// A cell's text as one field of a tab-separated line.
QString fieldText(const QVariant& value)
{
    QString text = value.toString();
    for (QChar& character : text) {
        if (character == QLatin1Char('\t') || character == QLatin1Char('\n') || character == QLatin1Char('\r')) {
            character = QLatin1Char(' ');
        }
    }
    return text;
}

// The header texts of the shown columns, then one line per selected row, tab-separated.
QString visibleTableText(const QTreeView& view, const QModelIndexList& selected)
{
    const QAbstractItemModel* model = view.model();
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (!view.isColumnHidden(column)) {
            titles << fieldText(model->headerData(column, Qt::Horizontal, Qt::DisplayRole));
        }
    }
    QString text = titles.join(QLatin1Char('\t'));
    for (const QModelIndex& index : selected) {
        if (view.isColumnHidden(index.column())) {
            continue;
        }
        // Column 0 opens a new line and later columns continue it, so a row's indexes must come
        // together and in column order. Titles A and B with one row 1, 2 give "A\tB\n1\t2".
        text += index.column() == 0 ? QLatin1Char('\n') : QLatin1Char('\t');
        text += fieldText(index.data(Qt::DisplayRole));
    }
    return text;
}

} // namespace

AbstractTreeView::AbstractTreeView(QAbstractItemModel* model, QWidget* parent, const QString& backgroundColor)
    : QTreeView(parent)
{
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->resizeSection(0, LibOrvidQt::GuiSettings::instance().panelWidth);
    setStyleSheet(treeViewStyleSheet(backgroundColor));
}

QAbstractItemModel* AbstractTreeView::model() const
{
    return QTreeView::model();
}

void AbstractTreeView::setModel(QAbstractItemModel* model)
{
    // Drops every link from the old model to this view, including those a subclass made; otherwise
    // the old model could still change the kept rows.
    if (QAbstractItemModel* previous = QTreeView::model()) {
        disconnect(previous, nullptr, this, nullptr);
    }
    if (QItemSelectionModel* previous = selectionModel()) {
        disconnect(previous, nullptr, this, nullptr);
    }
    QTreeView::setModel(model);
    clearCurrentSelection();
    connectModel();
}

void AbstractTreeView::connectModel()
{
    QAbstractItemModel* current = QTreeView::model();
    if (current == nullptr) {
        return;
    }
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &AbstractTreeView::onSelectionChanged);
    // The selection model has dropped its selection by the time modelReset reaches this view, so
    // the rows are saved before the reset starts.
    connect(current, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_rows_before_reset = currentSelection(); });
    connect(current, &QAbstractItemModel::modelReset, this, &AbstractTreeView::onModelReset);
    if (hasSignal(current, "sorted(int, Qt::SortOrder)")) {
        connect(current, SIGNAL(sorted(int, Qt::SortOrder)), this, SLOT(resetSelection()));
    }
    if (hasSignal(current, "clearSelection()")) {
        // Called directly, so the kept rows are already empty when the model's emit returns, and a
        // reset that follows has nothing to select again.
        connect(current, SIGNAL(clearSelection()), this, SLOT(onClearSelection()), Qt::DirectConnection);
    }
}

void AbstractTreeView::keyPressEvent(QKeyEvent* event)
{
    // The base class answers the copy key too, with the current cell's text. It runs first so that
    // the table text set below replaces it.
    QTreeView::keyPressEvent(event);
    if (event->key() == Qt::Key_C && event->modifiers().testFlag(Qt::ControlModifier) && model() != nullptr) {
        QGuiApplication::clipboard()->setText(visibleTableText(*this, selectedIndexes()), QClipboard::Clipboard);
    }
}

void AbstractTreeView::setChamberSelection(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes)
{
    if (QTreeView::model() == nullptr) {
        return;
    }
    selectRows(indexes, false);
    setFocus(Qt::OtherFocusReason);
}

// Replaces the selection by the given rows, leaving out those without a valid index; an empty list
// clears it. With `quietly` the kept rows are still updated, but currentSelectionChanged is not
// emitted.
void AbstractTreeView::selectRows(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes, bool quietly)
{
    QAbstractItemModel* current = QTreeView::model();
    if (current == nullptr) {
        return;
    }
    QItemSelection selection;
    for (const auto& row : indexes) {
        const QModelIndex index = row.toModelIndex(current);
        if (index.isValid()) {
            selection.select(index, index);
        }
    }
    if (!indexes.isEmpty()) {
        const QModelIndex first = indexes.first().toModelIndex(current);
        if (first.isValid()) {
            selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        }
    }
    // select() runs onSelectionChanged before it returns, so the flag has to hold just for that
    // call. The previous value is put back, rather than false, so that a nested call cannot end an
    // outer quiet one.
    const bool wasQuiet = std::exchange(m_selecting_quietly, quietly);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                            | QItemSelectionModel::Current);
    m_selecting_quietly = wasQuiet;
}

void AbstractTreeView::onSelectionChanged(QItemSelection /*selected*/, QItemSelection /*deselected*/)
{
    setCurrentSelection(selectionModel()->selection());
    if (!m_selecting_quietly) {
        emit currentSelectionChanged(currentSelection());
    }
}

void AbstractTreeView::onModelReset()
{
    // The selection model clears itself on a reset without a signal, so the kept rows are emptied
    // here. The saved rows are positions, not chambers: row 3 before the reset selects whatever is
    // row 3 after it.
    clearCurrentSelection();
    const IndexList_t kept = std::exchange(m_rows_before_reset, {});
    if (!kept.isEmpty()) {
        selectRows(kept, true);
    }
}

void AbstractTreeView::resetSelection()
{
    setCurrentSelection(selectionModel()->selection());
}

void AbstractTreeView::onClearSelection()
{
    // Empties the kept rows alone; the selection model is not touched and nothing is announced
    // here.
    setCurrentSelection(QItemSelection());
}

QString treeViewStyleSheet(const QString& backgroundColor)
{
    using namespace LibOrvidGui;
    const QString& b = backgroundColor;
    const auto lineRules = [](const QString& direction) {
        return QStringLiteral("QScrollBar::add-line:%1, QScrollBar::sub-line:%1, QScrollBar::up-arrow:%1, "
                              "QScrollBar::down-arrow:%1, QScrollBar::add-page:%1, QScrollBar::sub-page:%1 "
                              "{border: none;}")
            .arg(direction);
    };
    // Between rules of equal weight the later one wins, so the order of these parts matters.
    return "QTreeView {border: none; background-color: " + b + ";}"
        + "QTreeView::item {background-color: white;}"
        + "QTreeView::item:selected {background-color: " + selectionColor + "; color: black; font-size: 14pt;}"
        + "QScrollBar:vertical {border: 0px solid gray; border-radius: 3px; background: " + b
        + "; padding: 1px; width: 12px; margin-left: 2px;}"
        + "QScrollBar::handle:vertical::disabled {background: " + b + ";}"
        + "QScrollBar::handle:vertical {background: " + themeColor + "; border-radius: 3px;}"
        + lineRules(QStringLiteral("vertical"))
        + "QScrollBar:horizontal {border: 0px solid gray; border-radius: 3px; background: " + b
        + "; padding: 1px; margin-top: 2px; height: 12px;}"
        + "QScrollBar::handle:horizontal::disabled {background: " + paleGrayColor + ";}"
        + "QScrollBar::handle:horizontal {background: " + themeColor + "; border-radius: 3px;}"
        + lineRules(QStringLiteral("horizontal"))
        + "QTreeView::item {background-color: white; border: 0px solid black;}"
        + "QTreeView::item::selected {background-color: " + selectionColor + "; border: 0px solid black; color: black;}"
        + "QTreeView::branch:selected {background-color: " + selectionColor + ";}"
        + "QTableCornerButton::section {background-color: white; border: 0px outset white; "
          "border-bottom: 1px outset #bfbfbf;}";
}

} // namespace Vostra::Gui::ExperimentMvc
