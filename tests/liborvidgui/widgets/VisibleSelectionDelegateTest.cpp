/*
 * Drives the delegate without a view: the tests build the model, the style option and the mouse
 * event themselves and hand them over. One test follows the check state through editorEvent() into
 * the model, the other paints a cell into an image and reads its pixels.
 */
#include "liborvidgui/widgets/VisibleSelectionDelegate.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace Vostra::LibOrvidGui {
namespace {

TEST(VisibleSelectionDelegate, ReleaseSwitchesTheCheckState)
{
    struct Case {
        Qt::CheckState before;
        Qt::CheckState after;
    };
    // A partly checked cell counts as switched on, so a release turns it off.
    const Case cases[] = {{Qt::Unchecked, Qt::Checked}, {Qt::Checked, Qt::Unchecked},
                          {Qt::PartiallyChecked, Qt::Unchecked}};
    VisibleSelectionDelegate delegate(nullptr);
    for (const auto& c : cases) {
        QStandardItemModel model(1, 1);
        const QModelIndex index = model.index(0, 0);
        model.setData(index, c.before, Qt::CheckStateRole);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 40, 40);
        // The point (3, 37) is near the lower left corner of the 40 by 40 cell, outside a centred
        // square of side 28, which spans 6 to 34. The whole cell therefore reacts, not just the
        // icon.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 37), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        EXPECT_TRUE(delegate.editorEvent(&release, &model, option, index));
        EXPECT_EQ(model.data(index, Qt::CheckStateRole).toInt(), c.after) << c.before;

        // A press alone changes nothing.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 37), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        delegate.editorEvent(&press, &model, option, index);
        EXPECT_EQ(model.data(index, Qt::CheckStateRole).toInt(), c.after) << c.before;
    }
}

TEST(VisibleSelectionDelegate, PaintsBackgroundAndEye)
{
    struct Case {
        Qt::CheckState state;
        bool selected;
        QColor background;
        bool eye;
    };
    // The selection alone decides the background and the check state alone decides the eye; a
    // partly checked cell shows it too.
    const Case cases[] = {
        {Qt::Unchecked, false, QColor(0xFF, 0xFF, 0xFF), false},
        {Qt::Unchecked, true, QColor(0x90, 0xb4, 0xcb), false},
        {Qt::Checked, false, QColor(0xFF, 0xFF, 0xFF), true},
        {Qt::PartiallyChecked, true, QColor(0x90, 0xb4, 0xcb), true},
    };
    VisibleSelectionDelegate delegate(nullptr);
    for (const auto& c : cases) {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), c.state, Qt::CheckStateRole);
        QStyleOptionViewItem option;
        option.rect = QRect(10, 10, 40, 40);
        option.state = c.selected ? QStyle::State_Selected : QStyle::State_None;
        QImage image(60, 60, QImage::Format_ARGB32);
        // The black fill marks what lies outside the cell: pixel (5, 5) must still be black after
        // painting.
        image.fill(Qt::black);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        // The corner of the cell is outside the icon square (side 28 around the centre).
        EXPECT_EQ(image.pixelColor(11, 11), c.background);
        EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::black));
        int inked = 0;
        // The cell starts at 10 and is 40 wide, so its centre is 30 and the icon square runs from
        // 16 up to 44. An eye must change more than 50 of these 784 pixels.
        for (int y = 16; y < 44; ++y) {
            for (int x = 16; x < 44; ++x) {
                inked += image.pixelColor(x, y) != c.background ? 1 : 0;
            }
        }
        EXPECT_EQ(inked > 50, c.eye) << c.state << " selected " << c.selected;
    }
}

} // namespace
} // namespace Vostra::LibOrvidGui
