#include "TableModels.h"

#include "gui/experimentmvc/AbstractTreeView.h"
#include "liborvidgui/style/Palette.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::ExperimentMvc::SortedIndex;

TEST(TableCopy, CtrlCPutsTheHeaderAndTheSelectedRowsOfTheShownColumnsOnTheClipboard)
{
    const struct {
        const char* name;
        IndexList_t rows;
        std::vector<int> hidden;
        QString expected;
    } table[] = {
        {"two rows", {SortedIndex(1), SortedIndex(3)}, {}, "h0\th1\th2\th3\nr1c0\tr1c1\tr1c2\tr1c3\nr3c0\tr3c1\tr3c2\tr3c3"},
        {"nothing selected", {}, {}, "h0\th1\th2\th3"},
        {"a hidden column", {SortedIndex(2)}, {1}, "h0\th2\th3\nr2c0\tr2c2\tr2c3"},
        {"the last column hidden", {SortedIndex(0)}, {3}, "h0\th1\th2\nr0c0\tr0c1\tr0c2"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        TestSupport::NoticeModel model(5, 4);
        ExperimentMvc::AbstractTreeView view(&model, nullptr, LibOrvidGui::whiteColor);
        for (const int column : row.hidden) {
            view.setColumnHidden(column, true);
        }
        view.setChamberSelection(row.rows);
        QApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), row.expected);
    }
}

TEST(TableCopy, ATabOrLineBreakInACellBecomesASpaceSoThatEachRowStaysOneLine)
{
    TestSupport::NoticeModel model(3, 2);
    model.setData(model.index(0, 0), "a\tb");
    model.setData(model.index(1, 0), "a\nb");
    model.setData(model.index(2, 1), "x\r\ny");
    model.setHeaderData(1, Qt::Horizontal, "two\tlines");
    ExperimentMvc::AbstractTreeView view(&model, nullptr, LibOrvidGui::whiteColor);
    view.setChamberSelection({SortedIndex(0), SortedIndex(1), SortedIndex(2)});
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "h0\ttwo lines\na b\tr0c1\na b\tr1c1\nr2c0\tx  y");
}

} // namespace
} // namespace Vostra::Gui
