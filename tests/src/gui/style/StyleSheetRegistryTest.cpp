/*
 * Checks the style sheets and fixed panel widths that one process-wide registry hands to widgets,
 * and how both follow the window height. The expected sheets are written out at the top and
 * compared as exact text, so spacing and punctuation count. The fixture puts the registry in the
 * large size, then a test registers its widgets, calls updateResolution with a window size and
 * reads the sheets or widths back. The registry outlives the widgets of a test, so widgets
 * destroyed by one test must not disturb the next.
 */
#include "gui/style/StyleSheetRegistry.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace Vostra::Gui {
namespace {

// Closes the QPushButton block that a size-specific prefix opens, then adds the state rules. It
// has to stay above highButton and lowButton: globals in one source file are initialised in the
// order of their definition, and those two append this text while they are initialised.
const QString buttonTail = QStringLiteral(
    "border: 1px solid #395A83;background-color: white ; }QPushButton:hover { background-color: #E6CB94; }"
    "QPushButton:disabled { background-color: #e6e6e6; border-color:gray}QPushButton:pressed { background-color: "
    "#395A83; }QPushButton:checked { background-color: #90b4cb; }");

// The font size in pixels replaces %1, the one place marker in the text, so tabBarSheet(14)
// contains "font-size:14px;" and is otherwise the same as tabBarSheet(12).
QString tabBarSheet(int font)
{
    return QStringLiteral("QTabBar::tab {border-radius: 12px; margin-right:20px;margin-left:20px;background-color: "
                          "rgb(225, 225, 225); border: 2px solid rgb(220, 220, 220);font-size:%1px;}QTabBar::tab:hover"
                          "{background-color:rgb(240, 240, 240)}QTabBar::tab:selected{background-color:white; border: "
                          "2px solid #e6e6e6;}QTabBar::tear{width:0px,border:none;}")
        .arg(font);
}

const QString highButton =
    QStringLiteral("QPushButton{ font: 16px; padding-left: 20px; padding-right: 20px; padding-bottom: 10px; "
                   "padding-top: 10px; ") + buttonTail;
const QString lowButton =
    QStringLiteral("QPushButton{ font: 12px; padding-left: 10px; padding-right: 10px; padding-bottom: 5px; "
                   "padding-top: 5px; ") + buttonTail;

// The number goes into the prefix before the shared tail is appended, so arg() never scans the
// tail for markers. smallButtonSheet(9) starts with "QPushButton{ font: 9px;".
QString smallButtonSheet(int font)
{
    return QStringLiteral("QPushButton{ font: %1px; padding-left: 4px; padding-right: 4px; padding-bottom: 4px; "
                          "padding-top: 4px; ").arg(font) + buttonTail;
}

// Counts the re-polishes a sheet change causes.
class StyleChangeCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::StyleChange ? 1 : 0;
        // Returning false lets the event go on to the widget, so counting does not change how it
        // is styled.
        return false;
    }
};

// The registry is process-wide: each test starts from the large size.
class StyleSheetRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { registry.applyResolution(true, 1.0); }
    // Bound while the fixture is constructed, so it is already usable in SetUp, and it refers to
    // the same object in each test.
    StyleSheetRegistry& registry = StyleSheetRegistry::instance();
};

// Compares both variants of the four kinds with the literal texts. The kind None has an empty
// sheet in both sizes.
TEST_F(StyleSheetRegistryTest, EachKindHasItsTwoSheets)
{
    const struct {
        int kind;
        QString high;
        QString low;
    } cases[] = {{None, QString(), QString()},
                 {TabBar, tabBarSheet(14), tabBarSheet(12)},
                 {Button, highButton, lowButton},
                 {SmallButton, smallButtonSheet(11), smallButtonSheet(9)}};
    for (const auto& entry : cases) {
        EXPECT_EQ(registry.highResolutionStyleSheet(entry.kind), entry.high) << entry.kind;
        EXPECT_EQ(registry.lowResolutionStyleSheet(entry.kind), entry.low) << entry.kind;
    }
    // Without an argument the kind is Button.
    EXPECT_EQ(registry.highResolutionStyleSheet(), highButton);
    EXPECT_EQ(registry.lowResolutionStyleSheet(), lowButton);
    registry.applyResolution(false, StyleSheetRegistry::lowResolutionScale);
    EXPECT_EQ(registry.highResolutionStyleSheet(), highButton) << "the variants do not follow the current size";
}

// A direct query for a kind without sheets throws, while applyStyle with such a kind does not.
TEST_F(StyleSheetRegistryTest, AnUnknownKindThrows)
{
    try {
        registry.highResolutionStyleSheet(7);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        // The message is compared as well as the type, so a lookup that fails with other words
        // breaks this test even if it still throws std::out_of_range.
        EXPECT_EQ(std::string(error.what()), "invalid map<K, T> key");
    }
    EXPECT_THROW(registry.lowResolutionStyleSheet(-1), std::out_of_range);
}

TEST_F(StyleSheetRegistryTest, TheWindowHeightChoosesTheSizeAndThePanelWidth)
{
    QLabel panel;
    // 250 is neither of the two widths the registry sets, 200 and 300, so a registration that
    // resized the panel would show in the next check.
    panel.setFixedWidth(250);
    registry.registerFixedWidthWidget(&panel);
    EXPECT_EQ(panel.width(), 250) << "registration leaves the width alone";

    // Heights 949 and 950 lie on the two sides of the switch. 1200 x 949 is small and 400 x 2000
    // is large, so the width of the window has no say.
    const struct {
        QSize window;
        bool high;
        int width;
    } cases[] = {{{1200, 949}, false, 200}, {{1200, 950}, true, 300}, {{400, 300}, false, 200}, {{400, 2000}, true, 300}};
    for (const auto& entry : cases) {
        registry.updateResolution(entry.window);
        EXPECT_EQ(registry.isHighResolution(), entry.high) << entry.window.height();
        // A fixed width is an equal minimum and maximum, so both limits are checked.
        EXPECT_EQ(panel.minimumWidth(), entry.width) << entry.window.height();
        EXPECT_EQ(panel.maximumWidth(), entry.width) << entry.window.height();
    }
}

// Goes from large to small and back with one widget of each styled kind, and adds a further button
// while the registry is in the small size. That button must take part in the next switch like the
// ones registered earlier.
TEST_F(StyleSheetRegistryTest, RegisteredWidgetsFollowEverySwitch)
{
    QPushButton button;
    QTabBar tabs;
    QPushButton small;
    registry.applyStyle(&button, Button);
    registry.applyStyle(&tabs, TabBar);
    registry.applyStyle(&small, SmallButton);
    EXPECT_EQ(button.styleSheet(), highButton);

    registry.updateResolution({1000, 700});
    EXPECT_EQ(button.styleSheet(), lowButton);
    EXPECT_EQ(tabs.styleSheet(), tabBarSheet(12));
    EXPECT_EQ(small.styleSheet(), smallButtonSheet(9));

    QPushButton late;
    registry.applyStyle(&late, Button);
    EXPECT_EQ(late.styleSheet(), lowButton) << "a widget made on a small screen is small at once";

    registry.updateResolution({1000, 1000});
    for (const QWidget* widget : {static_cast<QWidget*>(&button), static_cast<QWidget*>(&late)}) {
        EXPECT_EQ(widget->styleSheet(), highButton);
    }
    EXPECT_EQ(tabs.styleSheet(), tabBarSheet(14));
    EXPECT_EQ(small.styleSheet(), smallButtonSheet(11));
}

TEST_F(StyleSheetRegistryTest, AnUnknownKindGetsAnEmptySheetAndIsLeftAlone)
{
    QPushButton button;
    button.setStyleSheet(QStringLiteral("QPushButton{color:red}"));
    // A kind without sheets clears the sheet the widget had. The next switch must then leave the
    // widget alone, which is why a sheet is set by hand again before updateResolution and expected
    // unchanged after it.
    registry.applyStyle(&button, 9);
    EXPECT_TRUE(button.styleSheet().isEmpty());
    button.setStyleSheet(QStringLiteral("QPushButton{color:red}"));
    registry.updateResolution({1000, 700});
    EXPECT_EQ(button.styleSheet(), QStringLiteral("QPushButton{color:red}"));
}

// A closed dialog's buttons and a deleted chamber list must not be touched again.
TEST_F(StyleSheetRegistryTest, DeletedWidgetsAreDroppedAndTheOthersStillFollow)
{
    QPushButton kept;
    QLabel keptPanel;
    registry.applyStyle(&kept, Button);
    {
        // Both widgets are registered and then destroyed at the end of this block, before the
        // first switch. One surviving widget is registered before its destroyed counterpart and
        // the other after it, so survivors on either side of a dropped entry are covered.
        auto gone = std::make_unique<QPushButton>();
        auto gonePanel = std::make_unique<QLabel>();
        registry.applyStyle(gone.get(), Button);
        registry.registerFixedWidthWidget(gonePanel.get());
    }
    registry.registerFixedWidthWidget(&keptPanel);
    registry.updateResolution({1000, 700});
    EXPECT_EQ(kept.styleSheet(), lowButton);
    EXPECT_EQ(keptPanel.maximumWidth(), 200);
    // A second switch shows that the survivors are still registered after the first one has met
    // the destroyed widgets.
    registry.updateResolution({1000, 1000});
    EXPECT_EQ(kept.styleSheet(), highButton);
    EXPECT_EQ(keptPanel.maximumWidth(), 300);
}

// Every resize brings the widgets back to the registry's sheets and widths, but a widget
// that already has them is not re-polished.
TEST_F(StyleSheetRegistryTest, AResizeWithinASizeRestoresOnlyWhatDiffers)
{
    QPushButton untouched;
    QPushButton restyled;
    QLabel panel;
    registry.applyStyle(&untouched, Button);
    registry.applyStyle(&restyled, Button);
    registry.registerFixedWidthWidget(&panel);
    registry.updateResolution({1000, 1000});
    // Shown before the filter is installed, so style events from the first show are not counted.
    untouched.show();

    StyleChangeCounter counter;
    untouched.installEventFilter(&counter);
    restyled.setStyleSheet(QStringLiteral("QPushButton{color:red}"));
    panel.setFixedWidth(120);

    // Height 1080 is still in the large size, so nothing switches. The changed sheet and the
    // 120-pixel panel must be put back all the same, while the counter on the untouched button
    // stays at 0.
    registry.updateResolution({1100, 1080});
    EXPECT_EQ(restyled.styleSheet(), highButton);
    EXPECT_EQ(panel.minimumWidth(), 300);
    EXPECT_EQ(panel.maximumWidth(), 300);
    EXPECT_EQ(counter.count, 0);
}

} // namespace
} // namespace Vostra::Gui
