/*
 * Checks small display classes by what they show: the placing of two labels, the size of a scaled
 * picture, the colour of an icon and the pixels of a painted cell. Single-colour pixmaps serve as
 * pictures and icons, so a size or one pixel is enough to tell results apart. For the item
 * delegate, the same cell is painted into images under different focus states and the images are
 * compared.
 */
#include "gui/widgets/LabelAndValueWidget.h"
#include "gui/widgets/SimpleImageLabel.h"
#include "gui/widgets/StyledItemDelegateWithoutFocus.h"
#include "gui/widgets/TogglableButton.h"
#include "gui/helpers/WidgetStyling.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace Vostra::Gui {
namespace {

// QPixmap needs a running GUI application, so this must not be used to initialise globals.
QPixmap filled(QSize size, Qt::GlobalColor color)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

// Orientation 1 is the one tested value that gives a row; 0 and 2 both stack the labels.
TEST(LabelAndValueWidget, OrientationOnePutsTheValueBesideTheNameAnyOtherBelowIt)
{
    const struct {
        int orientation;
        bool sideBySide;
    } table[] = {{1, true}, {0, false}, {2, false}};
    for (const auto& row : table) {
        LabelAndValueWidget widget(nullptr, "Template Name", [] { return QStringLiteral("Plate 7"); }, row.orientation);
        widget.updateValues();
        widget.resize(400, 200);
        // The layout places the labels when the widget is shown, so geometry is read after this
        // call.
        widget.show();
        // The object names are built from the caption, with its space kept: "label_" and
        // "value_for_" followed by "Template Name".
        auto* name = widget.findChild<QLabel*>("label_Template Name");
        auto* value = widget.findChild<QLabel*>("value_for_Template Name");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(value, nullptr);
        if (row.sideBySide) {
            EXPECT_LT(name->geometry().right(), value->geometry().left()) << row.orientation;
            EXPECT_EQ(name->geometry().top(), value->geometry().top()) << row.orientation;
        } else {
            EXPECT_LT(name->geometry().bottom(), value->geometry().top()) << row.orientation;
            EXPECT_EQ(name->geometry().center().x(), value->geometry().center().x()) << row.orientation;
        }
    }
}

TEST(LabelAndValueWidget, TheValueIsEmptyUntilAskedThenTheGettersTextWrapped)
{
    QString templateName = QStringLiteral("A template name long enough to need more than one line in a narrow row");
    int calls = 0;
    // The getter captures by reference, so it sees later changes of templateName and counts its
    // own calls. Construction must not call it.
    LabelAndValueWidget widget(nullptr, "Template Name", [&] { ++calls; return templateName; }, 0);
    auto* value = widget.findChild<QLabel*>("value_for_Template Name");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(value->text().isEmpty());
    widget.updateValues();
    EXPECT_EQ(value->text(), templateName);
    widget.setFixedWidth(150);
    widget.show();
    // With a line height of 15 pixels the label has to be taller than 28, which a single line of
    // text does not reach.
    EXPECT_GT(value->height(), 2 * value->fontMetrics().height() - 2) << "wrapped";
    templateName = QStringLiteral("Other");
    // Changing the source text alone leaves the label as it was; the new text arrives with the
    // next updateValues.
    EXPECT_EQ(value->text(), QStringLiteral("A template name long enough to need more than one line in a narrow row"));
    widget.updateValues();
    EXPECT_EQ(value->text(), QStringLiteral("Other"));
}

// Writes a red 400 x 200 picture, twice as wide as high, into a temporary folder that is deleted
// with the fixture. The folder is a data member, so it exists before the constructor body saves
// into it.
class SimpleImageLabelTest : public ::testing::Test {
protected:
    SimpleImageLabelTest() { filled(QSize(400, 200), Qt::red).save(picture()); }
    QString picture() const { return folder.filePath("wide.png"); }
    QTemporaryDir folder;
};

TEST_F(SimpleImageLabelTest, TheFirstPictureFitsItsFirstSize)
{
    // The picture keeps its 2:1 shape, so a box of 80 x 80 shows 80 x 40. A size with a negative
    // side counts as not given: QSize(-1, 30) ends at the same 200 x 100 as the default QSize().
    const struct {
        QSize firstSize;
        QSize shown;
    } table[] = {{QSize(), QSize(200, 100)}, {QSize(80, 80), QSize(80, 40)}, {QSize(-1, 30), QSize(200, 100)}};
    for (const auto& row : table) {
        SimpleImageLabel label(picture(), nullptr, row.firstSize);
        EXPECT_EQ(label.shownPixmap().size(), row.shown) << row.firstSize.width() << "x" << row.firstSize.height();
    }
}

TEST_F(SimpleImageLabelTest, ANewPictureFitsTheSizeShownBeforeNotTheWidget)
{
    SimpleImageLabel label(picture());
    label.resize(800, 800);
    label.show();
    // The box is the 200 x 100 shown before, not the 800 x 800 widget, so a 300 x 300 picture
    // becomes 100 x 100. That result is the box for the next picture: 90 x 30 is enlarged to 100
    // wide and 33 high.
    label.setPixmap(filled(QSize(300, 300), Qt::blue));
    EXPECT_EQ(label.shownPixmap().size(), QSize(100, 100));
    label.setPixmap(filled(QSize(90, 30), Qt::green));
    EXPECT_EQ(label.shownPixmap().size(), QSize(100, 33)) << "the 100 x 100 of the picture before";
    // Scaling the 90 x 30 source to 450 wide gives a height of 150. Scaling the shown 100 x 33
    // would give about 148, so the expected size tells the two apart.
    label.rescale(QSize(450, 450));
    EXPECT_EQ(label.shownPixmap().size(), QSize(450, 150)) << "from the source picture, not the shown one";
    // Resizing the widget does not rescale the picture; that takes a call to rescale or setPixmap.
    label.resize(100, 100);
    EXPECT_EQ(label.shownPixmap().size(), QSize(450, 150));
}

TEST(TogglableButton, TogglingTwiceShowsTheFirstIconAgain)
{
    TogglableButton button(filled(QSize(50, 50), Qt::black), filled(QSize(50, 50), Qt::white));
    // Reads the middle pixel of the icon as drawn, which is enough because both icons have a
    // single colour.
    const auto shownColor = [&button] { return button.icon().pixmap(50, 50).toImage().pixelColor(25, 25); };
    EXPECT_EQ(shownColor(), QColor(Qt::black));
    button.toggleIcon();
    EXPECT_EQ(shownColor(), QColor(Qt::white));
    button.toggleIcon();
    EXPECT_EQ(shownColor(), QColor(Qt::black));
    // The icon alternates through toggleIcon, not through the checked state of the button.
    EXPECT_FALSE(button.isCheckable());
    EXPECT_TRUE(button.isFlat());
    EXPECT_EQ(button.iconSize(), QSize(50, 50));
    EXPECT_EQ(button.styleSheet(), iconButtonStyleSheet());
}

// The one cell of a view painted by the delegate, with or without the focus flag.
QImage paintedCell(QAbstractItemDelegate* delegate, bool focused)
{
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem("A1"));
    QTreeView view;
    // A fixed style keeps the pixels independent of the platform's default one. QWidget::setStyle
    // does not take ownership, so the pointer here has to hold the style.
    std::unique_ptr<QStyle> style(QStyleFactory::create("Fusion"));
    view.setStyle(style.get());
    view.setModel(&model);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = QRect(0, 0, 80, 24);
    // initFrom copies the state of the view, so the focus flag is cleared first and then depends
    // on the argument alone.
    option.state = (option.state & ~QStyle::State_HasFocus) | QStyle::State_Enabled;
    if (focused) {
        option.state |= QStyle::State_HasFocus;
    }
    option.widget = &view;
    QImage image(80, 24, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without the fill, two paintings of the same cell could
    // differ.
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate->paint(&painter, option, model.index(0, 0));
    return image;
}

TEST(StyledItemDelegateWithoutFocus, TheFocusedCellIsPaintedLikeAnUnfocusedOne)
{
    QStyledItemDelegate styled;
    StyledItemDelegateWithoutFocus withoutFocus;
    // Shows first that focus changes the pixels in this style. Without that difference, the
    // equality below would say nothing about the delegate.
    EXPECT_NE(paintedCell(&styled, true), paintedCell(&styled, false)) << "the styled delegate draws a focus frame";
    EXPECT_EQ(paintedCell(&withoutFocus, true), paintedCell(&styled, false));
}

} // namespace
} // namespace Vostra::Gui
