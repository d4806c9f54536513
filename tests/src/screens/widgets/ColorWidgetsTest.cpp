/*
 * Checks the colour mode button row, the delegate that paints a colour swatch in a cell, and the
 * coloured ball. Mode tests act through slots or button clicks, then compare the recorded signals
 * and the state of the buttons, which are looked up by object name. Painting tests draw into a
 * transparent image and reduce it to the bounding box of the matching pixels, so both place and
 * colour are checked exactly. The expected boxes therefore depend on integer rounding of the
 * margins.
 */
#include "screens/widgets/ColorDelegate.h"
#include "screens/widgets/ColorModeWidget.h"
#include "screens/widgets/ColoredBallWidget.h"

#include "gui/resources/ResourcePaths.h"
#include "guitestsupport/ModalWatcher.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::ColorMode;

// Every mode the widget emits, in order.
struct ModeLog {
    // The lambda holds the address of this log and the connection has no context object, so a log
    // must not be copied or moved, and the widget must not emit once the log is gone.
    explicit ModeLog(ColorModeWidget& widget)
    {
        QObject::connect(&widget, &ColorModeWidget::colorModeChanged, [this](ColorMode mode) { modes.push_back(mode); });
    }
    std::vector<int> modes;
};

// Gives null when no button has that object name. Most callers use the result unchecked, so the
// names must match those the widget sets.
QPushButton* button(ColorModeWidget& widget, const char* name)
{
    return widget.findChild<QPushButton*>(QString::fromLatin1(name));
}

TEST(ColorModeWidgetTest, ButtonsStandInOrderWithTheCatalogueToolTips)
{
    // The catalogue is installed just while the widget is constructed. The expected texts thus
    // have to be looked up in the constructor, and removing the catalogue afterwards keeps later
    // tests untranslated.
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    QCoreApplication::installTranslator(&catalogue);
    ColorModeWidget widget(LibOrvidQt::FourColors);
    QCoreApplication::removeTranslator(&catalogue);

    const struct {
        const char* name;
        const char* toolTip;
    } expected[] = {{"two_colors_btn", "2-color display"},
                    {"four_colors_btn", "4-color display"},
                    {"true_colors_btn", "8-color display"},
                    {"population_selection", "Select a population to reveal its included droplets into the dotplots."}};
    std::vector<QWidget*> row;
    auto* layout = widget.layout();
    for (int i = 0; i < layout->count(); ++i) {
        // Layout items that hold no widget, such as spacers, give null here and do not count as
        // part of the row.
        if (QWidget* item = layout->itemAt(i)->widget()) {
            row.push_back(item);
        }
    }
    // Has to stop the test on a mismatch, because the loop below indexes the four expected entries
    // with the row's positions.
    ASSERT_EQ(row.size(), 4u);
    for (std::size_t i = 0; i < row.size(); ++i) {
        EXPECT_EQ(row[i]->objectName(), QString::fromLatin1(expected[i].name)) << i;
        EXPECT_EQ(row[i]->toolTip(), QString::fromUtf8(expected[i].toolTip)) << expected[i].name;
        EXPECT_EQ(static_cast<QPushButton*>(row[i])->iconSize(), QSize(30, 30)) << expected[i].name;
    }
}

// Only the initial mode's button among the two- and four-colour ones is enabled, and the
// initial mode's button is the checked one.
TEST(ColorModeWidgetTest, InitialModeChoosesTheEnabledAndCheckedButtons)
{
    // The modes are plain integers so that 3, which belongs to none of the four buttons, can be
    // tried as well. It leaves every button unchecked, and colorMode() then reports 4, the same as
    // for population selection; that is why `shown` is a separate column from `mode`.
    const struct {
        int mode;
        bool twoEnabled;
        bool fourEnabled;
        const char* checked;
        int shown;
    } cases[] = {
        {2, true, false, "two_colors_btn", 2},        {1, false, true, "four_colors_btn", 1},
        {0, false, false, "true_colors_btn", 0},      {4, false, false, "population_selection", 4},
        {3, false, false, nullptr, 4},
    };
    for (const auto& c : cases) {
        ColorModeWidget widget(static_cast<ColorMode>(c.mode));
        EXPECT_EQ(button(widget, "two_colors_btn")->isEnabled(), c.twoEnabled) << c.mode;
        EXPECT_EQ(button(widget, "four_colors_btn")->isEnabled(), c.fourEnabled) << c.mode;
        EXPECT_TRUE(button(widget, "true_colors_btn")->isEnabled()) << c.mode;
        EXPECT_TRUE(button(widget, "population_selection")->isEnabled()) << c.mode;
        for (const char* name : {"two_colors_btn", "four_colors_btn", "true_colors_btn", "population_selection"}) {
            // The null test comes first, so the name is not compared with a null pointer in the
            // row for mode 3.
            EXPECT_EQ(button(widget, name)->isChecked(), c.checked != nullptr && QByteArray(name) == c.checked)
                << c.mode << " " << name;
        }
        EXPECT_EQ(widget.colorMode(), c.shown) << c.mode;
    }
}

TEST(ColorModeWidgetTest, SetColorModeClicksAnEnabledButtonOfAKnownMode)
{
    ColorModeWidget widget(LibOrvidQt::FourColors);
    ModeLog log(widget);

    // Starting with four colours leaves the two-colour button disabled, so asking for that mode
    // does nothing. The values 3 and -1 have no button, and they too must neither emit nor change
    // the mode.
    widget.setColorMode(LibOrvidQt::TwoColors);
    widget.setColorMode(static_cast<ColorMode>(3));
    widget.setColorMode(static_cast<ColorMode>(-1));
    EXPECT_EQ(log.modes, std::vector<int>{});
    EXPECT_EQ(widget.colorMode(), LibOrvidQt::FourColors);

    // Once its button is enabled, the same request for two colours goes through. The three
    // requests are logged by mode value: 2 for two colours, 0 for eight and 4 for population
    // selection.
    widget.enableSimplexColorMode(true);
    widget.setColorMode(LibOrvidQt::TwoColors);
    widget.setColorMode(LibOrvidQt::EightColors);
    widget.setColorMode(LibOrvidQt::PopulationSelectionColors);
    EXPECT_EQ(log.modes, (std::vector<int>{2, 0, 4}));
    EXPECT_EQ(widget.colorMode(), LibOrvidQt::PopulationSelectionColors);
    EXPECT_FALSE(button(widget, "two_colors_btn")->isChecked());
}

TEST(ColorModeWidgetTest, AClickOnTheCheckedButtonEmitsAgain)
{
    ColorModeWidget widget(LibOrvidQt::EightColors);
    ModeLog log(widget);
    QPushButton* eight = button(widget, "true_colors_btn");
    widget.resize(widget.sizeHint());
    QTest::mouseClick(eight, Qt::LeftButton);
    QTest::mouseClick(eight, Qt::LeftButton);
    // The button was already checked before the first click, so the signal must follow the click
    // and not a change of the checked state.
    EXPECT_EQ(log.modes, (std::vector<int>{0, 0}));
    EXPECT_TRUE(eight->isChecked());
}

TEST(ColorModeWidgetTest, EachEnablingSlotReachesItsOwnButton)
{
    using Slot = void (ColorModeWidget::*)(bool);
    const struct {
        Slot slot;
        const char* name;
    } cases[] = {{&ColorModeWidget::enableFullColorMode, "true_colors_btn"},
                 {&ColorModeWidget::enableSimplexColorMode, "two_colors_btn"},
                 {&ColorModeWidget::enableDuplexColorMode, "four_colors_btn"},
                 {&ColorModeWidget::enablePopulationColorMode, "population_selection"}};
    for (const auto& c : cases) {
        // A new widget for each case keeps the buttons switched by one slot from affecting the
        // count of the next.
        ColorModeWidget widget(LibOrvidQt::FourColors);
        (widget.*c.slot)(true);
        EXPECT_TRUE(button(widget, c.name)->isEnabled()) << c.name;
        (widget.*c.slot)(false);
        EXPECT_FALSE(button(widget, c.name)->isEnabled()) << c.name;
        int disabled = 0;
        // Counting the disabled buttons shows that the slot touched no other one. Disabling the
        // four-colour button gives 2, itself and the two-colour one, while disabling the
        // two-colour button gives 1.
        for (auto* other : widget.findChildren<QPushButton*>()) {
            disabled += other->isEnabled() ? 0 : 1;
        }
        // The two-colour button starts disabled under mode 1.
        EXPECT_EQ(disabled, QByteArray(c.name) == "two_colors_btn" ? 1 : 2) << c.name;
    }
}

// The bounding box of the pixels of exactly `color`, in an image painted by `paint`.
QRect boxOf(const QColor& color, const std::function<void(QPainter&)>& paint, QSize imageSize = QSize(60, 60))
{
    QImage image(imageSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        paint(painter);
    }
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Blended edge pixels differ from the exact colour and are left out. If nothing
            // matches, the box stays null and differs from any expected swatch.
            if (image.pixelColor(x, y) == color) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

TEST(ColorDelegateTest, SwatchIsCentredAndEighteenPixelsWhenTheMarginIsEven)
{
    QStandardItemModel model(1, 1);
    ColorDelegate delegate;
    // The margin on each side is half the difference between cell and 18, rounded towards zero. A
    // width of 24 gives 6 / 2 = 3, 25 gives 7 / 2 = 3 with 19 pixels left over, and 10 gives -8 /
    // 2 = -4, which moves the left edge from 20 to 16.
    const struct {
        QRect cell;
        QRect swatch;
    } cases[] = {
        {QRect(20, 20, 24, 24), QRect(23, 23, 18, 18)},
        // Odd margins: each side moves in by 3, leaving 19 pixels.
        {QRect(20, 20, 25, 25), QRect(23, 23, 19, 19)},
        {QRect(20, 20, 24, 25), QRect(23, 23, 18, 19)},
        // Narrower than the swatch: the sides move outwards and the swatch overflows the cell.
        {QRect(20, 20, 10, 10), QRect(16, 16, 18, 18)},
    };
    const QColor red(255, 0, 0);
    model.setData(model.index(0, 0), red, ColorDelegate::colorRole);
    for (const auto& c : cases) {
        QStyleOptionViewItem option;
        option.rect = c.cell;
        option.state = QStyle::State_Enabled;
        const QRect box = boxOf(red, [&](QPainter& p) { delegate.paint(&p, option, model.index(0, 0)); });
        EXPECT_EQ(box, c.swatch) << c.cell.width() << "x" << c.cell.height();
    }
}

TEST(ColorDelegateTest, ColourComesFromRole257AsAColourOrAText)
{
    QStandardItemModel model(1, 1);
    ColorDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 24, 24);
    option.state = QStyle::State_Enabled;
    // Stores the value, paints the cell on a fresh image and looks for the colour it should have
    // become. A text that is not understood as that colour yields another box.
    const auto paintedAs = [&](const QVariant& data, const QColor& color) {
        model.setData(model.index(0, 0), data, ColorDelegate::colorRole);
        return boxOf(color, [&](QPainter& p) { delegate.paint(&p, option, model.index(0, 0)); });
    };
    EXPECT_EQ(paintedAs(QColor(0, 0, 255), QColor(0, 0, 255)), QRect(3, 3, 18, 18));
    EXPECT_EQ(paintedAs(QStringLiteral("#67B32E"), QColor("#67B32E")), QRect(3, 3, 18, 18));
    EXPECT_EQ(paintedAs(QStringLiteral("red"), QColor(255, 0, 0)), QRect(3, 3, 18, 18));
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // Lets the event go on to the widget, which still has to paint itself.
        return false;
    }
};

TEST(ColoredBallWidgetTest, DiscOfThirtyPixelsIsInsetBySixAndFollowsItsColour)
{
    const QColor red(255, 0, 0);
    ColoredBallWidget ball(red, 30);
    ball.adjustSize();
    EXPECT_EQ(ball.size(), QSize(30, 30));
    auto* disc = ball.findChild<QWidget*>();
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->size(), QSize(30, 30));
    // Renders the children without the window background, so pixels outside the disc stay
    // transparent. The threshold of half opacity settles which smoothed edge pixels belong to the
    // disc; the colour is taken near the centre, away from that edge.
    const auto opaqueBox = [&ball] {
        QImage image(30, 30, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        ball.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QRect box;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x) {
                box |= image.pixelColor(x, y).alpha() >= 128 ? QRect(x, y, 1, 1) : QRect();
            }
        }
        return std::make_pair(box, image.pixelColor(15, 15));
    };
    EXPECT_EQ(opaqueBox(), std::make_pair(QRect(6, 6, 18, 18), red));

    ball.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ball));
    // Watching starts after the window is exposed, so paints handled before that are not counted.
    // The wait ends on the first paint event after the colour change, and rendering again by hand
    // comes later because it would itself cause paint events.
    PaintCounter counter;
    disc->installEventFilter(&counter);
    ball.changeColor(QColor(0, 0, 255));
    EXPECT_TRUE(TestSupport::waitUntil([&counter] { return counter.paints > 0; }, 2000));
    EXPECT_EQ(opaqueBox().second, QColor(0, 0, 255));
}

} // namespace
} // namespace Vostra::Gui
