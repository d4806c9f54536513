/*
 * Shows the experiment table with its first column frozen: a second tree view lies over the
 * table's left edge and shows column 0 alone, so the names stay in place while the other columns
 * scroll sideways. Both views use one model and one selection model, and their vertical scrolling
 * and opened rows are linked in both directions. The frozen view's place and width are worked out
 * from the table, so changes to the columns, the header height or the table's size end in
 * updateFrozenColumnGeometry.
 */
#include "gui/experimentmvc/ChamberDataTable.h"

#include "gui/experimentmvc/ChamberNameWithFlagDelegate.h"
#include "gui/experimentmvc/ColoredHeaderView.h"

#include "experimentmvc/CellTextDelegate.h"
#include "experimentmvc/Delegates.h"
#include "liborvidgui/style/Palette.h"
#include "liborvidqt/GuiSettings.h"
#include "liborvidqt/experimentmvc/DelegateType.h"
#include "libutils/Contract.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>

namespace Vostra::Gui::ExperimentMvc {

namespace {

constexpr int defaultSectionSize = 125;
constexpr int headerHeight = 150;

// Qt's views sort their model by the header's indicator when sorting is switched on; the
// experiment tables share one sorted model whose sort rewrites the chambers' positions, so
// the switch goes through an indicator no sort accepts (below -1) and puts it back after.
void setSortingEnabledWithoutSorting(QTreeView* view, bool enabled)
{
    QHeaderView* header = view->header();
    const int section = header->sortIndicatorSection();
    const Qt::SortOrder order = header->sortIndicatorOrder();
    const bool shown = header->isSortIndicatorShown();
    {
        // Blocked because a view that already sorts would take the change of indicator as a
        // request to sort. The same holds for the second blocker, once sorting has been switched
        // on.
        const QSignalBlocker blocker(header);
        header->setSortIndicator(-2, order);
    }
    view->setSortingEnabled(enabled);
    const QSignalBlocker blocker(header);
    header->setSortIndicator(section, order);
    // setSortingEnabled also shows or hides the indicator, so its former state is put back.
    header->setSortIndicatorShown(shown);
}

// The editor type of a column's header data: the type itself, or what converts to a number,
// else 0.
int editorTypeOf(const QVariant& data)
{
    using LibOrvidQt::ExperimentMvc::Delegates::Type;
    if (data.userType() == qMetaTypeId<Type>()) {
        return static_cast<int>(data.value<Type>());
    }
    bool converted = false;
    // The text "3" gives 3, while "abc" does not convert and gives 0.
    const int type = data.toInt(&converted);
    return converted ? type : 0;
}

} // namespace

ChamberDataTable::ChamberDataTable(QAbstractItemModel* model, QWidget* parent)
    : AbstractTreeView(model, parent, LibOrvidGui::whiteColor), m_frozen_view(new QTreeView(this))
{
    VEXOR_EXPECTS(model != nullptr);
    setItemDelegate(new OrvidGui::Vexor::ExperimentMvc::Delegates::CellTextDelegate(this));
    setItemDelegateForColumn(0, new ChamberNameWithFlagDelegate(this));
    // The table's own header has to be in place before setUpFrozenView, which connects to its
    // sectionResized signal and reads its height and column width.
    setUpHeader(this);
    setUpFrozenView();
    // After both views' own handling: a reset shows every column of the frozen view again.
    const auto followColumns = [this] {
        updateColumnDelegates();
        updateFrozenColumnGeometry();
    };
    for (const auto signal : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved}) {
        connect(model, signal, this, followColumns);
    }
    connect(model, &QAbstractItemModel::modelReset, this, followColumns);
    connect(model, &QAbstractItemModel::layoutChanged, this, followColumns);
}

// Serves both views, and the view's model must be set beforehand. Replacing the header discards
// the sizes the base constructor gave, so the width of column 0 is set again here.
void ChamberDataTable::setUpHeader(QTreeView* view)
{
    auto* header = new ColoredHeaderView(Qt::Horizontal, view, view);
    view->setHeader(header);
    if (hasSignal(view->model(), "sorted(int, Qt::SortOrder)")) {
        connect(view->model(), SIGNAL(sorted(int, Qt::SortOrder)), header, SLOT(onModelSorted(int, Qt::SortOrder)));
    }
    connect(header, &QHeaderView::sectionClicked, this, &ChamberDataTable::announceSelectedRows);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultSectionSize(defaultSectionSize);
    setSortingEnabledWithoutSorting(view, true);
    header->setSortIndicatorShown(false);
    header->setFixedHeight(headerHeight);
    header->resizeSection(0, LibOrvidQt::GuiSettings::instance().panelWidth);
}

void ChamberDataTable::setUpFrozenView()
{
    m_frozen_view->setModel(model());
    connect(header(), &QHeaderView::sectionResized, this, &ChamberDataTable::updateSectionWidth);
    setUpHeader(m_frozen_view);
    for (int column = 1; column < model()->columnCount(); ++column) {
        m_frozen_view->setColumnHidden(column, true);
    }
    m_frozen_view->setColumnWidth(0, columnWidth(0));
    m_frozen_view->setStyleSheet(QStringLiteral("QTreeView { border: none; }"));
    m_frozen_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen_view->show();
    m_frozen_view->header()->show();
    // Puts the frozen view above the table's viewport, which would otherwise paint over it.
    viewport()->stackUnder(m_frozen_view);
    m_frozen_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_frozen_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Keys pressed after a click on a name reach the table: its copy and its cursor moves.
    m_frozen_view->setFocusProxy(this);
    updateColumnDelegates();
    updateFrozenColumnGeometry();
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_frozen_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The two scroll bars drive each other without an endless loop, because setValue emits nothing
    // when the value stays the same. Scrolling per pixel in both views makes their values mean the
    // same distance.
    connect(m_frozen_view->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen_view->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(m_frozen_view, &QTreeView::collapsed, this, &QTreeView::collapse);
    // Goes through this class's expand, which keeps the horizontal position. The links in both
    // directions come to rest because expanding an open row emits nothing.
    connect(m_frozen_view, &QTreeView::expanded, this, &ChamberDataTable::expand);
    // And the other way, so that rows opened on the table line up in both views.
    connect(this, &QTreeView::collapsed, m_frozen_view, &QTreeView::collapse);
    connect(this, &QTreeView::expanded, m_frozen_view, &QTreeView::expand);
    m_frozen_view->setItemDelegateForColumn(0, new ChamberNameWithFlagDelegate(this));
    // Sharing the selection model makes a selection in one view show in the other. Both views must
    // already have the same model for this.
    m_frozen_view->setSelectionModel(selectionModel());
}

void ChamberDataTable::setHeaderHeight(int height)
{
    header()->setFixedHeight(height);
    m_frozen_view->header()->setFixedHeight(height);
    updateFrozenColumnGeometry();
}

// Both views must agree beforehand, as one enabled state stands for the two.
void ChamberDataTable::setTableSortingEnabled(bool enabled)
{
    VEXOR_EXPECTS(isSortingEnabled() == m_frozen_view->isSortingEnabled());
    if (enabled != isSortingEnabled()) {
        setSortingEnabledWithoutSorting(m_frozen_view, enabled);
        setSortingEnabledWithoutSorting(this, enabled);
    }
}

void ChamberDataTable::expand(QModelIndex index)
{
    // scrollTo may also scroll sideways to reveal the index, so the horizontal position is saved
    // before it and put back at the end.
    const int horizontal = horizontalScrollBar()->value();
    scrollTo(index, QAbstractItemView::EnsureVisible);
    QTreeView::expand(index);
    horizontalScrollBar()->setValue(horizontal);
}

void ChamberDataTable::updateSectionWidth(int logicalIndex, int /*oldSize*/, int newSize)
{
    if (logicalIndex == 0) {
        m_frozen_view->setColumnWidth(0, newSize);
        updateFrozenColumnGeometry();
    }
}

void ChamberDataTable::resizeEvent(QResizeEvent* event)
{
    AbstractTreeView::resizeEvent(event);
    updateFrozenColumnGeometry();
}

QModelIndex ChamberDataTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = AbstractTreeView::moveCursor(cursorAction, modifiers);
    if (cursorAction == MoveLeft && current.column() > 0) {
        const int left = visualRect(current).topLeft().x();
        const int frozenWidth = m_frozen_view->columnWidth(0);
        // Qt counts a cell under the frozen column as visible, so the table is scrolled back by
        // the covered part. With a frozen width of 200 and a cell starting at 150, the scroll bar
        // goes back by 50.
        if (left < frozenWidth) {
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozenWidth - left));
        }
    }
    return current;
}

void ChamberDataTable::updateColumnDelegates()
{
    const QAbstractItemModel* table = model();
    for (int column = 0; column < table->columnCount(); ++column) {
        const QVariant data = table->headerData(column, Qt::Horizontal, Qt::UserRole);
        if (data.isNull()) {
            continue;
        }
        const int type = editorTypeOf(data);
        // Columns of one editor type share a delegate. The map keeps it for later calls, so that a
        // model reset does not create further delegates under this table.
        auto found = m_editor_delegates.find(type);
        if (found == m_editor_delegates.end()) {
            found = m_editor_delegates.emplace(type, OrvidGui::Vexor::ExperimentMvc::Delegates::createDelegate(type, this))
                        .first;
        }
        setItemDelegateForColumn(column, found->second);
    }
}

void ChamberDataTable::updateFrozenColumnGeometry()
{
    // The height covers the header and the rows: a header of 150 and a viewport of 400 give 550.
    // The frame width shifts the view inside the table's border.
    m_frozen_view->setGeometry(frameWidth(), frameWidth(), columnWidth(0), header()->height() + viewport()->height());
    for (int column = 1; column < model()->columnCount(); ++column) {
        m_frozen_view->setColumnHidden(column, true);
    }
}

// Emits even when the rows are unchanged, unlike a selection change. EditionView relies on this
// after moving rows with its signals blocked.
void ChamberDataTable::announceSelectedRows()
{
    setCurrentSelectionFromRows(selectionModel()->selectedRows(0));
    emit currentSelectionChanged(currentSelection());
}

} // namespace Vostra::Gui::ExperimentMvc
