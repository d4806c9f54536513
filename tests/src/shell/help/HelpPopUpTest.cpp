#include "shell/help/HelpPopUp.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

struct Controls {
    QPushButton* previous;
    QPushButton* next;
    QLabel* step;
};

Controls controlsOf(const HelpPopUp& help)
{
    Controls controls{nullptr, nullptr, nullptr};
    for (auto* button : help.findChildren<QPushButton*>()) {
        (controls.previous == nullptr ? controls.previous : controls.next) = button;
    }
    for (auto* label : help.findChildren<QLabel*>()) {
        if (label->text().startsWith("Step")) {
            controls.step = label;
        }
    }
    return controls;
}

// The highlighted step name of the page shown.
QString highlightedStep(const HelpPopUp& help)
{
    const QWidget* page = help.findChild<QStackedLayout*>()->currentWidget();
    for (const auto* label : page->findChildren<QLabel*>()) {
        if (label->styleSheet().contains("#395A83")) {
            return label->text();
        }
    }
    return {};
}

TEST(HelpPopUp, PagesForwardAndBackWithTheirStepAndButtons)
{
    HelpPopUp help;
    EXPECT_EQ(help.objectName(), "HelpPopUp");
    const Controls controls = controlsOf(help);
    ASSERT_NE(controls.step, nullptr);
    EXPECT_EQ(controls.step->text(), "Step 1 of 4");
    EXPECT_EQ(highlightedStep(help), "COMPENSATION");
    EXPECT_FALSE(controls.previous->isEnabled());
    EXPECT_TRUE(controls.next->isEnabled());

    const struct {
        const char* step;
        const char* highlighted;
        bool previousEnabled;
        bool nextEnabled;
    } forward[] = {{"Step 2 / 4", "THRESHOLDS", true, true},
                   {"Step 3 / 4", "RESULTS", true, true},
                   {"Step 4 / 4", "EXPORT", true, false}};
    for (const auto& expected : forward) {
        SCOPED_TRACE(expected.step);
        QTest::mouseClick(controls.next, Qt::LeftButton);
        EXPECT_EQ(controls.step->text(), expected.step);
        EXPECT_EQ(highlightedStep(help), expected.highlighted);
        EXPECT_EQ(controls.previous->isEnabled(), expected.previousEnabled);
        EXPECT_EQ(controls.next->isEnabled(), expected.nextEnabled);
    }
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(controls.previous, Qt::LeftButton);
    }
    EXPECT_EQ(controls.step->text(), "Step 1 / 4");
    EXPECT_EQ(highlightedStep(help), "COMPENSATION");
    EXPECT_FALSE(controls.previous->isEnabled());
    EXPECT_TRUE(controls.next->isEnabled());
}

TEST(HelpPopUp, TheLaunchBoxReportsEachChangeOnce)
{
    HelpPopUp help;
    QSignalSpy enabled(&help, &HelpPopUp::enableDisplayAtLaunch);
    QSignalSpy disabled(&help, &HelpPopUp::disableDisplayAtLaunch);
    help.setDisplayAtLaunch(true);
    help.setDisplayAtLaunch(true);
    EXPECT_EQ(enabled.size(), 1);
    EXPECT_TRUE(disabled.isEmpty());
    help.findChild<QCheckBox*>()->click();
    EXPECT_EQ(disabled.size(), 1);
    EXPECT_EQ(enabled.size(), 1);
}

} // namespace
} // namespace Vostra::Gui
