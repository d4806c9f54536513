/*
 * Tests the pop-up window and the function that places it, using a fixed rectangle in place of a
 * main window. Most tests build a PopUpWidget, set its options, show it and wait for exposure,
 * then send keys, mouse events or action triggers and check visibility, geometry or grabbed
 * pixels. The pop-up is tested in two forms: spread over the whole main window with the white
 * frame inside it, and shrunk to that frame by shrinkToFrame. Dismissal, dragging and the border
 * depend on which form is in force.
 */
#include "liborvidgui/popup/PopUpPlacement.h"
#include "liborvidgui/popup/PopUpWidget.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Vostra::LibOrvidGui {
namespace {

const QRect mainWindowFrame(50, 40, 800, 600);

// Builds the pop-up with no parent, so the returned pointer is its only owner, and closing it must
// hide the widget without deleting it.
std::unique_ptr<PopUpWidget> makePopUp(bool modal)
{
    return std::make_unique<PopUpWidget>(nullptr, nullptr, QSize(300, 200), nullptr, modal, true, true,
                                         QStringLiteral("TestPopUp"), mainWindowFrame);
}

// If exposure times out, the ASSERT leaves only this helper with a failure recorded; the calling
// test carries on.
void showAndWait(PopUpWidget& popUp)
{
    popUp.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popUp));
}

TEST(PopUpWidget, ClosingFollowsTheCloseButtonState)
{
    const auto popUp = makePopUp(false);
    showAndWait(*popUp);
    popUp->deactivateCloseButton();
    EXPECT_FALSE(popUp->closeAction()->isEnabled());
    QTest::keyClick(popUp.get(), Qt::Key_Escape);
    popUp->closeAction()->trigger(); // a disabled action does not fire
    // Emitting the signal directly gets past the disabled state that stops trigger(), so the
    // pop-up itself has to refuse to close. The close() call below tests the same refusal by a
    // third way.
    emit popUp->closeAction()->triggered();
    popUp->close();
    EXPECT_TRUE(popUp->isVisible());

    popUp->activateCloseButton();
    EXPECT_TRUE(popUp->closeAction()->isEnabled());
    QTest::keyClick(popUp.get(), Qt::Key_Escape);
    EXPECT_FALSE(popUp->isVisible());

    // A closed pop-up can be shown again, and its close action still works then.
    showAndWait(*popUp);
    popUp->closeAction()->trigger();
    EXPECT_FALSE(popUp->isVisible());
}

// Escape is ignored by a modal pop-up unless it is made dismissible, while close() from code still
// works. The non-modal pop-up in the test above does close on Escape.
TEST(PopUpWidget, ModalPopUpIgnoresEscapeButClosesOtherwise)
{
    const auto popUp = makePopUp(true);
    showAndWait(*popUp);
    QTest::keyClick(popUp.get(), Qt::Key_Escape);
    EXPECT_TRUE(popUp->isVisible());
    popUp->close();
    EXPECT_FALSE(popUp->isVisible());
}

// The short constructor names no object and takes no close bar flag. A modal pop-up built this way
// has a null closeAction(), so code that handles both kinds must check it before use.
TEST(PopUpWidget, ShortFormHasCloseBarOnlyWhenNotModal)
{
    PopUpWidget modal(nullptr, nullptr, QSize(100, 100), nullptr, true, mainWindowFrame);
    PopUpWidget free(nullptr, nullptr, QSize(100, 100), nullptr, false, mainWindowFrame);
    EXPECT_EQ(modal.closeAction(), nullptr);
    ASSERT_NE(free.closeAction(), nullptr);
    EXPECT_EQ(free.closeAction()->text(), QStringLiteral("Close"));
    EXPECT_EQ(free.objectName(), QStringLiteral("PopUpWidget"));
    EXPECT_EQ(free.geometry(), mainWindowFrame);
    // Without a tool bar only the flag changes, and closing is still refused.
    modal.deactivateCloseButton();
    modal.show();
    modal.close();
    EXPECT_TRUE(modal.isVisible());
    modal.activateCloseButton();
    modal.close();
    EXPECT_FALSE(modal.isVisible());
}

TEST(PopUpWidget, FollowsTheBackgroundRectangle)
{
    const auto popUp = makePopUp(false);
    showAndWait(*popUp);
    // A pop-up already on screen must take the new rectangle at once, without being hidden and
    // shown again.
    popUp->updateBackgroundRect(QRect(200, 100, 700, 500));
    EXPECT_EQ(popUp->geometry(), QRect(200, 100, 700, 500));
}

// Mouse events are sent to the pop-up itself with explicit global positions.
void sendMouse(PopUpWidget& popUp, QEvent::Type type, QPoint local)
{
    // Qt reports the buttons still held after the event, so a release carries none, while a press
    // and a move carry the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, popUp.mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
    // sendEvent delivers synchronously and straight to the pop-up, so the effect can be checked on
    // the next line.
    QApplication::sendEvent(&popUp, &event);
}

// Renders the widget itself rather than reading the screen, so other windows cannot disturb a
// comparison.
QImage picture(PopUpWidget& popUp)
{
    return popUp.grab().toImage();
}

// One drag, given as offsets. The cases fix a horizontal threshold: at 10 pixels to either side
// the frame stays, however far the pointer went vertically, and at -11 it moves by (-11, 7).
// Coming back within the threshold keeps the last accepted point, so (40, 30) followed by (5, 5)
// ends at (40, 30).
struct DragCase {
    const char* name;
    bool movable;
    QPoint pressOffset;                // from the frame's top-left corner
    std::vector<QPoint> moves;         // pointer offsets from the press point
    QPoint expectedShift;              // of the frame after the release
    bool outlineShownAfterLastMove;    // a drag shows it, at the frame until it moves
};

TEST(PopUpWidget, DraggingTheFrame)
{
    const DragCase cases[] = {
        {"vertical only stays", true, {20, 20}, {{10, 150}, {-10, -90}}, {0, 0}, true},
        {"far then back keeps the far point", true, {20, 20}, {{40, 30}, {5, 5}}, {40, 30}, true},
        {"left beyond threshold", true, {20, 20}, {{-11, 7}}, {-11, 7}, true},
        {"press outside the frame", true, {-30, -30}, {{60, 60}}, {0, 0}, false},
        {"not movable", false, {20, 20}, {{60, 60}}, {0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto popUp = makePopUp(false);
        popUp->removeBackgroundShade();
        popUp->setMovable(c.movable);
        showAndWait(*popUp);
        const QPoint frameStart = popUp->container()->geometry().topLeft();
        const QImage before = picture(*popUp);
        // The press is mapped into the pop-up's coordinates, because sendMouse delivers there,
        // whereas the frame's start and end are both read in its parent's coordinates.
        const QPoint press = popUp->container()->mapTo(popUp.get(), QPoint(0, 0)) + c.pressOffset;
        sendMouse(*popUp, QEvent::MouseButtonPress, press);
        for (const QPoint& move : c.moves) {
            sendMouse(*popUp, QEvent::MouseMove, press + move);
        }
        // Until the release the frame stays; only the outline changes the picture.
        EXPECT_EQ(picture(*popUp) != before, c.outlineShownAfterLastMove);
        // Released where the pointer last was, not where the frame is expected. In the
        // far-then-back case that is (5, 5), and the frame must still land at (40, 30).
        sendMouse(*popUp, QEvent::MouseButtonRelease, press + c.moves.back());
        EXPECT_EQ(popUp->container()->geometry().topLeft(), frameStart + c.expectedShift);
        // After the release the pointer drags nothing.
        const QImage released = picture(*popUp);
        // This move still reports the left button as held, so it is the pop-up's own drag state,
        // ended by the release, that must keep the picture unchanged.
        sendMouse(*popUp, QEvent::MouseMove, press + QPoint(80, 80));
        EXPECT_EQ(picture(*popUp), released);
    }
}

} // namespace
} // namespace Vostra::LibOrvidGui

namespace Vostra::LibOrvidGui {
namespace {

// The see-through window takes the area unchanged. The opaque one is centred: 100 + 225 = 325 and
// 80 + 240 = 320. An empty area must give an empty rectangle, not a frame centred around the
// origin.
TEST(PopUpPlacement, WholeAreaWhenSeeThroughElseTheCentredFrame)
{
    struct Case {
        const char* name;
        QRect area;
        bool translucent;
        QRect expected;
    };
    const Case cases[] = {
        {"see-through", QRect(100, 80, 900, 700), true, QRect(100, 80, 900, 700)},
        // (900 - 450) / 2 = 225 and (700 - 220) / 2 = 240 from the area's corner.
        {"opaque", QRect(100, 80, 900, 700), false, QRect(325, 320, 450, 220)},
        {"no area yet", QRect(), false, QRect()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(popUpGeometry(c.area, QSize(450, 220), c.translucent), c.expected) << c.name;
    }
}

// Tests above expect a new pop-up to cover the whole main window, which popUpGeometry gives only
// for see-through windows, so they rely on this answer of the test platform.
TEST(PopUpPlacement, OffscreenWindowsAreSeeThrough)
{
    EXPECT_TRUE(translucentWindowsAvailable());
}

} // namespace
} // namespace Vostra::LibOrvidGui

namespace Vostra::LibOrvidGui {
namespace {

// The shade is read from the shown pixels at a corner of the pop-up, far from the frame and
// its shadow: translucent black with the shade, nothing without it, however the call and the
// show are ordered.
TEST(PopUpWidget, BackgroundShadeFollowsRemovalBeforeAndAfterShowing)
{
    const struct {
        const char* name;
        bool remove;
        bool removeBeforeShow;
    } cases[] = {{"shaded", false, false}, {"removed before showing", true, true}, {"removed while shown", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto popUp = makePopUp(false);
        if (c.remove && c.removeBeforeShow) {
            popUp->removeBackgroundShade();
        }
        showAndWait(*popUp);
        if (c.remove && !c.removeBeforeShow) {
            popUp->removeBackgroundShade();
        }
        const QColor corner = popUp->grab().toImage().pixelColor(5, 5);
        // With the shade removed only alpha is checked, since a fully transparent pixel has no
        // meaningful colour. With the shade kept, alpha may be 82 to 86, which leaves room for
        // rounding.
        if (c.remove) {
            EXPECT_EQ(corner.alpha(), 0) << corner.name(QColor::HexArgb).toStdString();
        } else {
            EXPECT_NEAR(corner.alpha(), 84, 2) << corner.name(QColor::HexArgb).toStdString();
            EXPECT_EQ(corner.red(), 0);
        }
    }
}

TEST(PopUpWidget, AContainerSheetReplacesTheWhiteFrameBeforeOrWhileShown)
{
    // The selector .QWidget matches plain QWidget objects and not subclasses, so these sheets
    // reach the container only as long as it is a plain QWidget.
    const char* sheets[] = {".QWidget{background-color: #123255;}",
                            ".QWidget{border-image: url(:/images/login_out.png)  0 0 0 0 stretch stretch;}"};
    for (const char* sheet : sheets) {
        for (const bool whileShown : {false, true}) {
            SCOPED_TRACE(std::string(sheet) + (whileShown ? " while shown" : " before showing"));
            const auto popUp = makePopUp(false);
            if (!whileShown) {
                popUp->setContainerStylesheet(QString::fromUtf8(sheet));
            }
            showAndWait(*popUp);
            if (whileShown) {
                popUp->setContainerStylesheet(QString::fromUtf8(sheet));
            }
            QImage white(popUp->container()->size(), QImage::Format_ARGB32_Premultiplied);
            white.fill(Qt::white);
            // QImage treats pictures of different formats as unequal. Without the conversion this
            // check would pass even for a frame that stayed white.
            EXPECT_NE(popUp->container()->grab().toImage().convertToFormat(white.format()), white);
        }
    }
}

} // namespace
} // namespace Vostra::LibOrvidGui

namespace Vostra::LibOrvidGui {
namespace {

// A window beside the pop-up, as the main window is, that a click outside the frame reaches.
struct OtherWindow {
    OtherWindow()
    {
        window.setGeometry(mainWindowFrame);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Clicks through the native window handle, so the event takes Qt's normal window route, where
    // a modal pop-up can intervene; sendMouse instead hands its event directly to the pop-up.
    void click() { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5)); }
    QWidget window;
};

// The pop-up shrunk to its frame, as it is where windows cannot be see-through, or over the
// whole main window, as it is where they can.
void shrinkToFrame(PopUpWidget& popUp, bool frameOnly = true)
{
    // The attribute is set before the rectangle is handed over, so that the geometry is worked out
    // for the chosen form. The callers do this before showing, and passing false forces the
    // full-size form.
    popUp.setAttribute(Qt::WA_TranslucentBackground, !frameOnly);
    popUp.updateBackgroundRect(mainWindowFrame);
}

// Each case leaves the pop-up in a different way, four of them while it is modal. In the shrunk
// form a press beside the frame never reaches the pop-up, so it has to notice the click on the
// window behind.
TEST(PopUpWidget, ADismissiblePopUpClosesOnEscapeItsCloseBarAndAPressOutsideItsFrame)
{
    const struct {
        const char* name;
        bool modal;
        bool frameOnly;
        std::function<void(PopUpWidget&, OtherWindow&)> leave;
    } cases[] = {
        {"Escape", true, false, [](PopUpWidget& popUp, OtherWindow&) { QTest::keyClick(&popUp, Qt::Key_Escape); }},
        {"close bar", true, false, [](PopUpWidget& popUp, OtherWindow&) { popUp.closeAction()->trigger(); }},
        {"press beside the frame", true, false,
         [](PopUpWidget& popUp, OtherWindow&) { sendMouse(popUp, QEvent::MouseButtonPress, QPoint(3, 3)); }},
        {"press on the window behind", true, true, [](PopUpWidget&, OtherWindow& other) { other.click(); }},
        {"press on the window behind, not modal", false, true,
         [](PopUpWidget&, OtherWindow& other) { other.click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OtherWindow other;
        // Declared after the window that is its parent, so it is destroyed first and the parent
        // does not delete an object living on the stack.
        PopUpWidget popUp(&other.window, nullptr, QSize(300, 200), nullptr, c.modal, true, true,
                          QStringLiteral("TestPopUp"), mainWindowFrame);
        popUp.setDismissible(true);
        shrinkToFrame(popUp, c.frameOnly);
        showAndWait(popUp);
        c.leave(popUp, other);
        // Lets a close that was queued rather than done at once take place before the check.
        QApplication::processEvents();
        EXPECT_FALSE(popUp.isVisible());
    }
}

TEST(PopUpWidget, ADismissiblePopUpStaysForAPressInsideItsFrameAndWhileItsCloseButtonIsOff)
{
    OtherWindow other;
    PopUpWidget popUp(&other.window, nullptr, QSize(300, 200), nullptr, true, true, true,
                      QStringLiteral("TestPopUp"), mainWindowFrame);
    popUp.setDismissible(true);
    shrinkToFrame(popUp, false);
    showAndWait(popUp);
    // The point (150, 150) lies within the 300 by 200 frame, while (3, 3) further down is in the
    // corner of the 800 by 600 area, outside it.
    const QPoint inside = popUp.container()->mapTo(&popUp, QPoint(150, 150));
    sendMouse(popUp, QEvent::MouseButtonPress, inside);
    sendMouse(popUp, QEvent::MouseButtonRelease, inside);
    EXPECT_TRUE(popUp.isVisible());
    // Switching the close button off outranks being dismissible: both Escape and the press outside
    // must now be refused.
    popUp.deactivateCloseButton();
    QTest::keyClick(&popUp, Qt::Key_Escape);
    sendMouse(popUp, QEvent::MouseButtonPress, QPoint(3, 3));
    EXPECT_TRUE(popUp.isVisible());
}

// The counterpart of the dismissible cases: the same press and the same key leave the pop-up open
// when setDismissible was not called.
TEST(PopUpWidget, AModalPopUpThatIsNotDismissibleStaysForAPressOutsideItsFrame)
{
    const auto popUp = makePopUp(true);
    showAndWait(*popUp);
    sendMouse(*popUp, QEvent::MouseButtonPress, QPoint(3, 3));
    QTest::keyClick(popUp.get(), Qt::Key_Escape);
    EXPECT_TRUE(popUp->isVisible());
}

// Shrunk to its frame, as where windows cannot be see-through, the pop-up has no shade to set
// it off from the window behind: a border of its own frames the white frame on every side,
// the shade taken away or not.
TEST(PopUpWidget, AFrameOnlyPopUpIsBorderedOnEverySide)
{
    for (const bool shadeRemoved : {false, true}) {
        SCOPED_TRACE(shadeRemoved ? "shade removed" : "shade kept");
        const auto popUp = makePopUp(true);
        if (shadeRemoved) {
            popUp->removeBackgroundShade();
        }
        shrinkToFrame(*popUp);
        showAndWait(*popUp);
        const QSize frame = popUp->container()->size();
        EXPECT_GT(popUp->width(), frame.width());
        EXPECT_GT(popUp->height(), frame.height());
        const QImage shown = popUp->grab().toImage();
        const int w = shown.width();
        const int h = shown.height();
        // The middle of each outermost edge, the last pixel being at width - 1 and height - 1.
        // Each must be opaque and fairly dark, so neither the white frame nor a transparent margin
        // may reach the edge.
        for (const QPoint& edge : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)}) {
            const QColor colour = shown.pixelColor(edge);
            EXPECT_EQ(colour.alpha(), 255) << edge.x() << "," << edge.y();
            EXPECT_LT(colour.lightness(), 160) << edge.x() << "," << edge.y() << " " << colour.name().toStdString();
        }
        EXPECT_EQ(popUp->container()->geometry().center(), QRect(QPoint(0, 0), popUp->size()).center())
            << "the frame in the middle of its border";
    }
}

// Shrunk to its frame, the pop-up is dragged as a window: the frame moves with it.
TEST(PopUpWidget, AFrameOnlyPopUpMovesItsWindowWhenDragged)
{
    const auto popUp = makePopUp(false);
    popUp->setMovable(true);
    shrinkToFrame(*popUp);
    showAndWait(*popUp);
    const QPoint start = popUp->pos();
    const QPoint frame = popUp->container()->pos();
    const QPoint press(20, 20);
    sendMouse(*popUp, QEvent::MouseButtonPress, press);
    sendMouse(*popUp, QEvent::MouseMove, press + QPoint(40, 30));
    // sendMouse works out the global position anew for each event. If the window already moved
    // during the drag, this release lies a further (40, 30) away on the screen, and it must not
    // shift the window a second time.
    sendMouse(*popUp, QEvent::MouseButtonRelease, press + QPoint(40, 30));
    EXPECT_EQ(popUp->pos(), start + QPoint(40, 30));
    EXPECT_EQ(popUp->container()->pos(), frame);
}

} // namespace
} // namespace Vostra::LibOrvidGui
