/*
 * Tests a table made of two tree views, a main one and a frozen one lying over its first column,
 * which share one model and one selection model. The tests typically act on one view and read the
 * other, to show that geometry, scrolling, expansion and sorting stay in step. A second fixture
 * puts editor types into the header data before the table is built and checks which delegate each
 * column gets, also after a model reset. Misuse that has to end the process is covered by death
 * tests.
 */
#include "TableModels.h"

#include "gui/experimentmvc/ChamberDataTable.h"
#include "gui/experimentmvc/ChamberNameWithFlagDelegate.h"

#include "experimentmvc/Delegates.h"
#include "liborvidqt/experimentmvc/DelegateType.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::ExperimentMvc::SortedIndex;
using TestSupport::NoticeModel;
namespace Editors = OrvidGui::Vexor::ExperimentMvc::Delegates;
namespace Types = LibOrvidQt::ExperimentMvc::Delegates;

// The table with no tools of its own.
class Table : public ExperimentMvc::ChamberDataTable {
public:
    using ChamberDataTable::ChamberDataTable;
    QWidget* createToolsWidget() override { return new QWidget; }
};

// 60 rows of 12 columns (column 0 of 300 pixels, the others of 125) in an 800 x 500 window.
class ChamberDataTableTest : public ::testing::Test {
protected:
    // Called by each test and not by the constructor, so that a test can fill the model first, as
    // the one with child rows does. Processing the events lets pending layout work finish before
    // positions are read.
    void show()
    {
        table = std::make_unique<Table>(&model);
        table->resize(800, 500);
        table->show();
        QApplication::processEvents();
    }

    QTreeView* frozen() const { return table->frozenView(); }

    // Declared before the table, so the table is destroyed first and never outlives its model.
    NoticeModel model{60, 12};
    std::unique_ptr<Table> table;
};

TEST_F(ChamberDataTableTest, TheFrozenColumnCoversColumnZeroAndScrollsVerticallyWithTheTable)
{
    show();
    // The frozen view starts inside the frame and is as high as header and viewport together,
    // which leaves the table's horizontal scroll bar uncovered.
    EXPECT_EQ(frozen()->geometry(),
              QRect(table->frameWidth(), table->frameWidth(), 300, table->header()->height() + table->viewport()->height()));
    EXPECT_FALSE(frozen()->isColumnHidden(0));
    for (int column = 1; column < 12; ++column) {
        EXPECT_TRUE(frozen()->isColumnHidden(column)) << column;
    }
    // Being the same object, a selection made in one view is at once the selection of the other.
    EXPECT_EQ(frozen()->selectionModel(), table->selectionModel());

    // Checked in both directions. 60 rows of 30 pixels make 1800, far more than the window shows,
    // so 200 and 90 both lie within the scroll range.
    table->verticalScrollBar()->setValue(200);
    EXPECT_EQ(frozen()->verticalScrollBar()->value(), 200);
    frozen()->verticalScrollBar()->setValue(90);
    EXPECT_EQ(table->verticalScrollBar()->value(), 90);
    const QModelIndex row20 = model.index(20, 0);
    EXPECT_EQ(frozen()->visualRect(row20).top(), table->visualRect(row20).top()) << "the rows line up";
    EXPECT_EQ(table->visualRect(row20).height(), 30);
}

TEST_F(ChamberDataTableTest, ResizingColumnZeroResizesTheFrozenViewAndOtherColumnsLeaveItAlone)
{
    show();
    table->setColumnWidth(0, 220);
    EXPECT_EQ(frozen()->columnWidth(0), 220);
    EXPECT_EQ(frozen()->width(), 220);
    const QRect before = frozen()->geometry();
    table->setColumnWidth(3, 400);
    EXPECT_EQ(frozen()->geometry(), before);
    EXPECT_EQ(frozen()->columnWidth(0), 220);

    table->resize(700, 300);
    // The height follows the viewport, so a smaller window has to shrink the frozen view as well.
    EXPECT_EQ(frozen()->height(), table->header()->height() + table->viewport()->height()) << "after a resize";
    table->setHeaderHeight(80);
    EXPECT_EQ(table->header()->height(), 80);
    EXPECT_EQ(frozen()->header()->height(), 80);
}

TEST_F(ChamberDataTableTest, MovingLeftFromACellUnderTheFrozenColumnScrollsItOut)
{
    show();
    table->setCurrentIndex(model.index(4, 1));
    // Column 1 now starts at 300 - 200 = 100 pixels, under the frozen column.
    table->horizontalScrollBar()->setValue(200);
    // Guards the setup: had the table not scrolled, the final check would pass without the key
    // press doing anything. The cell now spans 100 to 225 pixels, entirely under the 300 pixels of
    // the frozen column.
    ASSERT_LT(table->visualRect(model.index(4, 1)).left(), 300);
    QTest::keyClick(table.get(), Qt::Key_Left);
    EXPECT_EQ(table->currentIndex(), model.index(4, 1)) << "whole rows: the cursor stays in its cell";
    EXPECT_GE(table->visualRect(model.index(4, 1)).left(), 300) << "right of the frozen column";
}

TEST_F(ChamberDataTableTest, ColumnsAddedLaterStayHiddenInTheFrozenViewAlsoAfterAReset)
{
    show();
    model.insertColumns(12, 2);
    EXPECT_TRUE(frozen()->isColumnHidden(12));
    EXPECT_TRUE(frozen()->isColumnHidden(13));
    // A reset makes the headers rebuild their sections, so the columns have to be hidden again,
    // the two added ones included.
    model.reset();
    for (int column = 1; column < model.columnCount(); ++column) {
        EXPECT_TRUE(frozen()->isColumnHidden(column)) << column;
    }
    // Hiding concerns the frozen view only; the table still shows the added column.
    EXPECT_FALSE(table->isColumnHidden(13));
}

TEST_F(ChamberDataTableTest, OpeningARowInEitherViewOpensItInBothAndKeepsTheHorizontalScroll)
{
    // Only a row with children can be opened, so rows 0 to 2 get two each.
    for (int row = 0; row < 3; ++row) {
        model.item(row, 0)->appendRow({new QStandardItem("child a"), new QStandardItem("x")});
        model.item(row, 0)->appendRow({new QStandardItem("child b"), new QStandardItem("y")});
    }
    show();
    // Scrolled before the first expansion, so that a jump back to 0 would be noticed.
    table->horizontalScrollBar()->setValue(150);
    table->expand(model.index(0, 0));
    EXPECT_TRUE(table->isExpanded(model.index(0, 0)));
    EXPECT_TRUE(frozen()->isExpanded(model.index(0, 0)));
    EXPECT_EQ(table->horizontalScrollBar()->value(), 150);

    frozen()->expand(model.index(2, 0));
    EXPECT_TRUE(table->isExpanded(model.index(2, 0)));
    EXPECT_EQ(table->horizontalScrollBar()->value(), 150);
    frozen()->collapse(model.index(0, 0));
    EXPECT_FALSE(table->isExpanded(model.index(0, 0)));
    // The second child of row 2. Its position depends on row 0 being closed and row 2 open, so
    // equal tops mean that both views agree on the whole layout above it.
    const QModelIndex child = model.index(1, 0, model.index(2, 0));
    EXPECT_EQ(frozen()->visualRect(child).top(), table->visualRect(child).top());
}

TEST_F(ChamberDataTableTest, AHeaderClickAnnouncesTheSelectedRows)
{
    show();
    // Row 7 is selected before row 3, so the ascending order expected below cannot come from the
    // order of selection. The signal is connected only afterwards, which keeps these two
    // selections out of the list.
    table->selectionModel()->select(model.index(7, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->selectionModel()->select(model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    std::vector<IndexList_t> announced;
    QObject::connect(table.get(), &ExperimentMvc::AbstractTreeView::currentSelectionChanged,
                     [&](const IndexList_t& rows) { announced.push_back(rows); });
    // Items move with their rows when the model is sorted, while row numbers do not, so the
    // pointers tell where rows 3 and 7 ended up.
    QStandardItem* third = model.item(3, 0);
    QStandardItem* seventh = model.item(7, 0);
    QTest::mouseClick(frozen()->header()->viewport(), Qt::LeftButton, {}, QPoint(100, 20));
    ASSERT_EQ(announced.size(), 1u);
    ASSERT_NE(third->row(), 3) << "the click sorts the model";
    IndexList_t moved{SortedIndex(static_cast<std::uint64_t>(third->row())),
                      SortedIndex(static_cast<std::uint64_t>(seventh->row()))};
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(announced.front(), moved) << "the rows where the selected items went";
}

// Header data of every editor type, of a number, of text that is no number and of an
// unknown type; one column without type.
class EditorColumnsTest : public ::testing::Test {
protected:
    EditorColumnsTest()
    {
        const QVariant types[] = {
            QVariant::fromValue(Types::SampleType), QVariant::fromValue(Types::ReferenceStockConcentration),
            QVariant::fromValue(Types::DilutionFactor), QVariant::fromValue(Types::FreeText),
            QVariant::fromValue(Types::CheckBox), QVariant(3), QVariant("text"), QVariant(99)};
        for (int column = 0; column < 8; ++column) {
            // Shifted by one: the eight types fill columns 1 to 8, which leaves columns 0 and 9
            // without a type.
            model.setHeaderData(column + 1, Qt::Horizontal, types[column], Qt::UserRole);
        }
    }

    NoticeModel model{4, 10};
};

TEST_F(EditorColumnsTest, EachEditorTypeGetsItsEditorAndAColumnWithoutTypeKeepsItsDelegate)
{
    Table table(&model);
    const auto delegateOf = [&](int column) { return table.itemDelegateForColumn(column); };
    EXPECT_NE(qobject_cast<ExperimentMvc::ChamberNameWithFlagDelegate*>(delegateOf(0)), nullptr);
    EXPECT_NE(qobject_cast<Editors::TypeDelegate*>(delegateOf(1)), nullptr);
    EXPECT_NE(qobject_cast<Editors::DillutionDelegate*>(delegateOf(2)), nullptr);
    EXPECT_NE(qobject_cast<Editors::DillutionDelegate*>(delegateOf(3)), nullptr);
    EXPECT_NE(delegateOf(3), delegateOf(2)) << "one delegate per type";
    EXPECT_NE(qobject_cast<Editors::StringDelegate*>(delegateOf(4)), nullptr);
    EXPECT_NE(qobject_cast<Editors::CheckBoxDelegate*>(delegateOf(5)), nullptr);
    EXPECT_EQ(delegateOf(6), delegateOf(4)) << "a number names its type";
    // Column 7 holds "text", which converts to 0 and so shares the delegate of column 1. The 99 in
    // column 8 matches no type, and the column is left without a delegate of its own.
    EXPECT_EQ(delegateOf(7), delegateOf(1)) << "what is no number is type 0";
    EXPECT_EQ(delegateOf(8), nullptr) << "an unknown type: the default delegate";
    EXPECT_EQ(delegateOf(9), nullptr);

    // The table does not own a column delegate, so it is made the parent. Column 9 has no type,
    // and the reset must leave this delegate in place while column 2 moves from a number editor to
    // a text editor.
    auto* kept = new QStyledItemDelegate(&table);
    table.setItemDelegateForColumn(9, kept);
    model.setHeaderData(2, Qt::Horizontal, QVariant::fromValue(Types::FreeText), Qt::UserRole);
    model.reset();
    EXPECT_NE(qobject_cast<Editors::StringDelegate*>(delegateOf(2)), nullptr) << "set again after a reset";
    EXPECT_EQ(delegateOf(9), kept);
    EXPECT_EQ(table.frozenView()->itemDelegateForColumn(1), nullptr) << "the frozen view has no editors";
}

TEST_F(EditorColumnsTest, ResetsSortsAndColumnChangesReuseTheDelegates)
{
    Table table(&model);
    model.reset();
    // Counted after one reset, so that anything the first one creates is included. From here a
    // single new delegate per reset would show up as 1000 more.
    const int afterFirst = table.findChildren<QAbstractItemDelegate*>().size();
    for (int i = 0; i < 1000; ++i) {
        model.reset();
    }
    model.sort(1);
    // Column 10 is added behind the last one and removed again, so the table ends with the ten
    // columns it had.
    model.insertColumn(10);
    model.removeColumn(10);
    EXPECT_EQ(table.findChildren<QAbstractItemDelegate*>().size(), afterFirst);
}

TEST(ChamberDataTableSorting, SwitchingSortingNeitherSortsTheModelNorLetsTheViewsDisagree)
{
    NoticeModel model(5, 3);
    model.setData(model.index(0, 0), "z");
    // Connected before the table exists, so a sort started by its constructor would be counted
    // too.
    int layouts = 0;
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&] { ++layouts; });
    Table table(&model);
    EXPECT_TRUE(table.isSortingEnabled());
    EXPECT_TRUE(table.frozenView()->isSortingEnabled());
    EXPECT_FALSE(table.header()->isSortIndicatorShown());
    table.setTableSortingEnabled(false);
    EXPECT_FALSE(table.frozenView()->isSortingEnabled());
    table.setTableSortingEnabled(true);
    EXPECT_EQ(layouts, 0) << "never sorted";
    EXPECT_EQ(model.index(0, 0).data(), "z");
    table.sortByColumn(0, Qt::AscendingOrder);
    EXPECT_GT(layouts, 0) << "a sort would be seen";

    // In this style the child process runs the test program again from the start instead of only
    // forking, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Switches one view alone, so the two disagree on purpose. The table has to end the process in
    // that state; the empty pattern accepts any message.
    table.frozenView()->setSortingEnabled(false);
    EXPECT_DEATH(table.setTableSortingEnabled(false), "");
}

TEST(ChamberNameWithFlagDelegateDeathTest, ADelegateWithoutParentViewEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The constructor runs in the child process that ends, so no delegate remains in this one. A
    // missing parent and a parent that is no view are both refused.
    EXPECT_DEATH(ExperimentMvc::ChamberNameWithFlagDelegate{nullptr}, "");
    QObject notAView;
    EXPECT_DEATH(ExperimentMvc::ChamberNameWithFlagDelegate{&notAView}, "");
}

} // namespace
} // namespace Vostra::Gui
