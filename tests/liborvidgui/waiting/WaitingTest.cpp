/*
 * Tests the progress state meant for the taskbar and the small waiting window. The progress object
 * is checked purely through its value and visibility, while the waiting window is also checked for
 * where it appears and whether its animation advances.
 */
#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/waiting/TaskbarProgress.h"
#include "liborvidgui/waiting/WaitingWidget.h"

#include "guitestsupport/ModalWatcher.h"
#include "guitestsupport/StandInMainWindow.h"

#include <QLabel>
#include <QMovie>
#include <QTest>

#include <gtest/gtest.h>

namespace Vostra::LibOrvidGui {
namespace {

TEST(TaskbarProgress, ResetHidesAtZero)
{
    TaskbarProgress progress;
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.value(), 0);
    progress.setValue(50);
    progress.show();
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.value(), 50);
    // Reset clears the value as well as hiding, so the next show() starts at 0 and not at the old
    // 50.
    progress.reset();
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.value(), 0);
    progress.show();
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.value(), 0);
}

// Values outside 0 to 100 are dropped, not clamped: after 100, setting -1 leaves 100 and does not
// give 0.
TEST(TaskbarProgress, ValuesOutsideTheRangeAreIgnored)
{
    TaskbarProgress progress;
    progress.setValue(100);
    progress.setValue(101);
    EXPECT_EQ(progress.value(), 100);
    progress.setValue(-1);
    EXPECT_EQ(progress.value(), 100);
    progress.setValue(0);
    EXPECT_EQ(progress.value(), 0);
}

TEST(WaitingWidget, EveryShowingCentresOnTheMainWindow)
{
    TestSupport::StandInMainWindow window;
    window.placeAt(QRect(100, 100, 800, 600));
    window.show();
    WaitingWidget waiting(&window, false);
    EXPECT_TRUE(waiting.isWindow());

    waiting.show();
    EXPECT_EQ(waiting.pos(), backgroundRect().center() - QPoint(40, 40));
    waiting.hide();

    window.move(400, 250); // the stand-in reports the move like the main window
    // The move is reported asynchronously, so the test waits for the shared background rectangle
    // to follow before it shows the widget again.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return backgroundRect().topLeft() == window.frameGeometry().topLeft(); }));
    waiting.show();
    EXPECT_EQ(waiting.pos(), window.frameGeometry().center() - QPoint(40, 40));
}

TEST(WaitingWidget, AnimationRunsWhileHidden)
{
    WaitingWidget waiting(nullptr, false);
    ASSERT_NE(waiting.movie(), nullptr);
    EXPECT_EQ(waiting.movie()->state(), QMovie::Running);
    EXPECT_EQ(waiting.movie()->scaledSize(), QSize(32, 32));
    EXPECT_FALSE(waiting.isVisible());
    const int first = waiting.movie()->currentFrameNumber();
    // Tests for a different frame rather than a higher one, because a looping animation returns to
    // frame 0.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return waiting.movie()->currentFrameNumber() != first; }, 2000));
}

// The still form has no movie at all, so callers of movie() must expect null.
TEST(WaitingWidget, StillFormShowsAPicture)
{
    WaitingWidget waiting(nullptr, true);
    EXPECT_EQ(waiting.movie(), nullptr);
    const auto* label = waiting.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->pixmap(Qt::ReturnByValue).isNull());
}

} // namespace
} // namespace Vostra::LibOrvidGui
