/*
 * Drives a ContrastAdjustmentButtons panel inside a throwaway parent widget and checks its button
 * names, check states, signals and visibility. Buttons are looked up by the parent's object name
 * plus a suffix, so the parent is named before the panel is built. The click test records the
 * signals together with the check states at that instant, which pins the order: signal first, new
 * state second. The last test builds the folding variant, chosen by the third constructor
 * argument, and shows the parent because visibility means nothing in a hidden window.
 */
#include "liborvidgui/imageview/ContrastAdjustmentButtons.h"
#include "liborvidgui/widgets/CollapsableGroupBox.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vostra::LibOrvidGui {
namespace {

struct Display {
    Display() { owner.setObjectName("ChamberDisplay"); }
    QPushButton* button(const char* suffix) const
    {
        // The search is recursive, so it finds buttons nested in group boxes and layouts of the
        // panel. It gives null when no button has the name, which the first test checks before it
        // dereferences a result.
        return owner.findChild<QPushButton*>(QStringLiteral("ChamberDisplay") + suffix);
    }
    QWidget owner;
};

TEST(ContrastAdjustmentButtons, ButtonsAreNamedAfterTheParentAndResetStartsChecked)
{
    Display display;
    // The panel is a child of the owner but lives on the stack. Being declared after the display,
    // it is destroyed first and detaches itself, so the owner does not delete it a second time.
    ContrastAdjustmentButtons panel(true, &display.owner, false);
    for (const char* suffix : {"_auto_btn", "_reset_btn", "_contrast_plus", "_contrast_minus", "_brightness_plus",
             "_brightness_minus"}) {
        EXPECT_NE(display.button(suffix), nullptr) << suffix;
    }
    EXPECT_TRUE(display.button("_reset_btn")->isChecked());
    EXPECT_FALSE(display.button("_auto_btn")->isChecked());
    // Vectors compare element by element, so the order counts too: auto before reset here, and
    // brightness before contrast in the two lists below.
    EXPECT_EQ(panel.autoAndResetButtons(),
        (std::vector<QPushButton*>{display.button("_auto_btn"), display.button("_reset_btn")}));
    EXPECT_EQ(panel.increaseButtons(),
        (std::vector<QPushButton*>{display.button("_brightness_plus"), display.button("_contrast_plus")}));
    EXPECT_EQ(panel.decreaseButtons(),
        (std::vector<QPushButton*>{display.button("_brightness_minus"), display.button("_contrast_minus")}));
    EXPECT_EQ(panel.findChild<QGroupBox*>()->title(), "Contrast Adjustment");
    // With false as the third constructor argument the group box is a plain one that cannot fold.
    EXPECT_EQ(panel.findChild<CollapsableGroupBox*>(), nullptr);
}

TEST(ContrastAdjustmentButtons, EachButtonEmitsItsSignalAndThenShowsTheState)
{
    Display display;
    ContrastAdjustmentButtons panel(true, &display.owner, false);
    std::vector<std::string> emitted;
    QPushButton* autoButton = display.button("_auto_btn");
    QPushButton* resetButton = display.button("_reset_btn");
    const auto record = [&](const char* name) {
        // The name is captured by value because the parameter of the outer lambda is gone by the
        // time a signal arrives. The buttons and the list are locals of the test and outlive the
        // clicks, so references suffice.
        return [&, name] {
            // The check states change after the signal.
            emitted.push_back(std::string(name) + (autoButton->isChecked() ? " auto" : "")
                + (resetButton->isChecked() ? " reset" : ""));
        };
    };
    QObject::connect(&panel, &ContrastAdjustmentButtons::autoAdjust, record("autoAdjust"));
    QObject::connect(&panel, &ContrastAdjustmentButtons::resetCurrentImage, record("resetCurrentImage"));
    QObject::connect(&panel, &ContrastAdjustmentButtons::moreContrast, record("moreContrast"));
    QObject::connect(&panel, &ContrastAdjustmentButtons::lessContrast, record("lessContrast"));
    QObject::connect(&panel, &ContrastAdjustmentButtons::moreBrightness, record("moreBrightness"));
    QObject::connect(&panel, &ContrastAdjustmentButtons::lessBrightness, record("lessBrightness"));

    struct Click {
        const char* button;
        bool autoChecked;
        bool resetChecked;
    };
    // Two buttons are clicked twice in a row on purpose. A checkable button unchecks itself on the
    // second click, so the panel has to check it again for the expected state to hold. The manual
    // buttons clear both checks.
    const std::vector<Click> clicks{{"_auto_btn", true, false}, {"_auto_btn", true, false},
        {"_contrast_plus", false, false}, {"_reset_btn", false, true}, {"_reset_btn", false, true},
        {"_contrast_minus", false, false}, {"_brightness_plus", false, false}, {"_brightness_minus", false, false}};
    for (const Click& click : clicks) {
        QTest::mouseClick(display.button(click.button), Qt::LeftButton);
        EXPECT_EQ(autoButton->isChecked(), click.autoChecked) << click.button;
        EXPECT_EQ(resetButton->isChecked(), click.resetChecked) << click.button;
    }
    // While a signal runs the panel still shows the state before the click (only the clicked
    // checkable button has toggled itself, as Qt does before it reports a click).
    EXPECT_EQ(emitted, (std::vector<std::string>{"autoAdjust auto reset", "autoAdjust", "moreContrast auto",
                           "resetCurrentImage reset", "resetCurrentImage", "lessContrast reset", "moreBrightness",
                           "lessBrightness"}));
}

TEST(ContrastAdjustmentButtons, TheChannelsStateChecksTheMatchingButton)
{
    Display display;
    ContrastAdjustmentButtons panel(false, &display.owner, false);
    struct Case {
        ImageContrastState state;
        bool autoChecked;
        bool resetChecked;
    };
    // The last value is none of the three named states; it must clear both buttons just as Custom
    // does.
    for (const Case& c : {Case{ImageContrastState::Auto, true, false}, Case{ImageContrastState::Custom, false, false},
             Case{ImageContrastState::Original, false, true}, Case{static_cast<ImageContrastState>(7), false, false}}) {
        panel.setContrastStateForCurrentChannel(c.state);
        EXPECT_EQ(display.button("_auto_btn")->isChecked(), c.autoChecked) << static_cast<int>(c.state);
        EXPECT_EQ(display.button("_reset_btn")->isChecked(), c.resetChecked) << static_cast<int>(c.state);
    }
}

TEST(ContrastAdjustmentButtons, HiddenManualRowsStayHiddenInAFoldingPanel)
{
    QWidget owner;
    owner.setObjectName("QcView");
    ContrastAdjustmentButtons panel(false, &owner, true);
    // A child widget reports itself visible only when its ancestors are shown, so without this
    // call the checks for visible buttons below would fail.
    owner.show();
    auto* box = panel.findChild<CollapsableGroupBox*>();
    ASSERT_NE(box, nullptr);
    panel.hideManualAdjustment();
    const std::vector<QPushButton*> plus = panel.increaseButtons();
    ASSERT_EQ(plus.size(), 2U);
    EXPECT_FALSE(plus[0]->isVisible());
    EXPECT_FALSE(plus[1]->isVisible());
    EXPECT_TRUE(owner.findChild<QPushButton*>("QcView_auto_btn")->isVisible());

    // Fold and unfold as a click on the title's check box does.
    const auto clickTitle = [box] {
        // QGroupBox emits clicked only for user actions and not from setChecked, so the signal is
        // sent by hand after the state has changed.
        box->setChecked(!box->isChecked());
        emit box->clicked(box->isChecked());
    };
    clickTitle();
    EXPECT_FALSE(owner.findChild<QPushButton*>("QcView_auto_btn")->isVisible());
    clickTitle();
    EXPECT_TRUE(owner.findChild<QPushButton*>("QcView_auto_btn")->isVisible());
    // Unfolding must not simply show all children again: the auto button returns while the manual
    // rows hidden earlier stay hidden.
    EXPECT_FALSE(plus[1]->isVisible());
    EXPECT_FALSE(owner.findChild<QPushButton*>("QcView_contrast_minus")->isVisible());
}

} // namespace
} // namespace Vostra::LibOrvidGui
