#include "TableModels.h"

#include "gui/experimentmvc/AbstractTreeView.h"

#include "experimentmvc/CellTextDelegate.h"

#include "liborvidgui/style/Palette.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

using OrvidGui::Vexor::ExperimentMvc::Delegates::CellTextDelegate;

// A table under the experiment tables' style sheet whose rows hold one kind of cell each:
// plain and right-aligned, selected with a red text, a bold centred font, disabled, the
// current cell beside a text too long for its cell, a picture.
class CellTextDelegateTest : public ::testing::Test {
protected:
    CellTextDelegateTest()
    {
        model.setItem(0, 1, new QStandardItem(QStringLiteral("12.5")));
        model.item(0, 2)->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        model.item(1, 1)->setData(QColor(Qt::red), Qt::ForegroundRole);
        QFont bold = QApplication::font();
        bold.setBold(true);
        bold.setPointSize(14);
        model.item(2, 1)->setData(bold, Qt::FontRole);
        model.item(2, 2)->setData(int(Qt::AlignCenter), Qt::TextAlignmentRole);
        model.item(3, 1)->setEnabled(false);
        model.item(4, 2)->setText(QStringLiteral("a text far too long for its narrow cell"));
        model.item(5, 1)->setText(QString());
        model.item(5, 2)->setData(QColor(Qt::blue), Qt::DecorationRole);
        view.setStyleSheet(ExperimentMvc::treeViewStyleSheet(LibOrvidGui::whiteColor));
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.resize(400, 260);
        view.show();
        view.selectionModel()->select(model.index(1, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view.selectionModel()->setCurrentIndex(model.index(4, 1), QItemSelectionModel::NoUpdate);
        view.setFocus();
        QApplication::processEvents();
    }

    QImage rendered()
    {
        QImage image(view.viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        view.viewport()->render(&image);
        return image;
    }

    TestSupport::NoticeModel model{6, 3};
    QTreeView view;
};

TEST_F(CellTextDelegateTest, DrawsEveryKindOfCellAsTheStandardDelegateDoes)
{
    const QImage standard = rendered();
    auto* delegate = new CellTextDelegate(&view);
    view.setItemDelegate(delegate);
    const QImage fast = rendered();
    ASSERT_EQ(fast.size(), standard.size());
    EXPECT_TRUE(fast == standard);
    // Drawn twice from the kept texts, and after the font changed.
    EXPECT_TRUE(rendered() == standard);
    QFont larger = view.font();
    larger.setPointSize(larger.pointSize() + 3);
    view.setFont(larger);
    view.setItemDelegate(new QStyledItemDelegate(&view));
    const QImage standardLarger = rendered();
    view.setItemDelegate(delegate);
    EXPECT_TRUE(rendered() == standardLarger);
    EXPECT_FALSE(standardLarger == standard);
}

} // namespace
} // namespace Vostra::Gui
