/*
 * Checks the pick modes, in which the user arms an action and then clicks the widget it is meant
 * for. One shared manager holds the armed mode and its override cursor; a filter on each pickable
 * widget lays an overlay over it and turns a click into a call of the slot that the mode names.
 * The test widgets offer different sets of slots and record what reaches them, and events are sent
 * to them directly. Manager and cursor stack belong to the whole process, so the fixture clears
 * both after each test.
 */
#include "gui/pickmodes/ActionStateHoverlayFilter.h"
#include "gui/pickmodes/ActionStateManager.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace Vostra::Gui::ActionState {
namespace {

using Mode = ActionStateManager::ActionState;

// What a pickable widget saw: the mouse events that reached it and the pick slots called,
// with whether an override cursor was pushed at the time of the call.
struct Record {
    // Counts only the events that got past the filter, so zero after a click means that the filter
    // swallowed it.
    int presses = 0;
    int releases = 0;
    std::vector<QString> slotsCalled;
    bool cursorOverriddenDuringSlot = false;

    // The cursor has to be read during the call, since afterwards nothing would show whether the
    // mode ended before or after the slot ran. The flag describes the latest call only.
    void called(const char* slot)
    {
        slotsCalled.emplace_back(QString::fromLatin1(slot));
        cursorOverriddenDuringSlot = QGuiApplication::overrideCursor() != nullptr;
    }
};

// A plot as the pick modes see it: it offers the slots of all four modes.
class PickablePlot : public QWidget {
    Q_OBJECT
public:
    // The filter is a child of the widget, so it is deleted with it and overlayOf can find it
    // among the children.
    explicit PickablePlot(QWidget* parent) : QWidget(parent) { installEventFilter(new ActionStateHoverlayFilter(this)); }
    Record record;

public slots:
    void displayHelpPopup() { record.called("displayHelpPopup"); }
    void copyToClipboard() { record.called("copyToClipboard"); }
    void saveAsImage() { record.called("saveAsImage"); }
    void saveAsVectorImage() { record.called("saveAsVectorImage"); }

protected:
    void mousePressEvent(QMouseEvent*) override { ++record.presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++record.releases; }
};

// A histogram as the pick modes see it: no vector image.
class PickableHistogram : public QWidget {
    Q_OBJECT
public:
    explicit PickableHistogram(QWidget* parent) : QWidget(parent) { installEventFilter(new ActionStateHoverlayFilter(this)); }
    Record record;

public slots:
    void displayHelpPopup() { record.called("displayHelpPopup"); }
    void saveAsImage() { record.called("saveAsImage"); }

protected:
    void mousePressEvent(QMouseEvent*) override { ++record.presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++record.releases; }
};

// A chamber image view: the filter sits on the view and on its scene.
class PickableChamberView : public QGraphicsView {
    Q_OBJECT
public:
    explicit PickableChamberView(QWidget* parent) : QGraphicsView(parent)
    {
        setScene(&m_scene);
        auto* filter = new ActionStateHoverlayFilter(this);
        installEventFilter(filter);
        // A graphics view's mouse input reaches the scene as scene events of their own type, which
        // a filter on the view alone does not see. The same filter object serves both, so a pick
        // on the scene counts for the view.
        m_scene.installEventFilter(filter);
    }
    Record record;

public slots:
    void copyToClipboard() { record.called("copyToClipboard"); }

private:
    QGraphicsScene m_scene;
};

// Looks through the direct children for the filter and asks it for its overlay. The result is null
// for a widget without a filter and also for a filter that has not made its overlay yet.
Hoverlay::Hoverlay* overlayOf(QWidget* widget)
{
    for (QObject* child : widget->children()) {
        if (auto* filter = dynamic_cast<Hoverlay::HoverlayFilter*>(child)) {
            return filter->overlay();
        }
    }
    return nullptr;
}

// Delivers the event at once and through the event filters, unlike a posted event. The button
// matters for mouse events only; Enter and Leave ignore it.
void send(QWidget* widget, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF inside(5, 5);
    if (type == QEvent::Enter) {
        QEnterEvent event(inside, inside, widget->mapToGlobal(inside.toPoint()));
        QApplication::sendEvent(widget, &event);
    } else if (type == QEvent::Leave) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    } else {
        // The fifth argument lists the buttons still held after the event. On a release the button
        // is already up, so the list is empty.
        QMouseEvent event(type, inside, widget->mapToGlobal(inside.toPoint()), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    send(widget, QEvent::MouseButtonPress, button);
    send(widget, QEvent::MouseButtonRelease, button);
}

class PickModesTest : public ::testing::Test {
protected:
    PickModesTest()
    {
        page.resize(800, 600);
        plot->setGeometry(10, 20, 300, 200);
        histogram->setGeometry(350, 20, 300, 200);
        view->setGeometry(10, 300, 300, 200);
        // Shown last, so that the children made with the page become visible with it; an overlay
        // appears only over a widget that is shown.
        page.show();
    }
    ~PickModesTest() override
    {
        // The reset comes first, so that the manager takes back its own cursor while it is still
        // on the stack. The loop then pops whatever a test that stopped early has left.
        manager().reset();
        while (QGuiApplication::overrideCursor() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
    }

    static ActionStateManager& manager() { return ActionStateManager::instance(); }

    // Declared before the three widgets because they are constructed with it as parent. The page
    // owns them, so the fixture never deletes them.
    QWidget page;
    PickablePlot* plot = new PickablePlot(&page);
    PickableHistogram* histogram = new PickableHistogram(&page);
    PickableChamberView* view = new PickableChamberView(&page);
};

TEST_F(PickModesTest, EachModeNamesItsSlotAndPointer)
{
    const struct {
        Mode mode;
        const char* slot;
        const char* pointer;
    } table[] = {
        {ActionStateManager::DisplayHelp, "displayHelpPopup", ":/images/help_pointer_32.png"},
        {ActionStateManager::CopyToClipboard, "copyToClipboard", ":/images/common_pointer_32.png"},
        {ActionStateManager::SaveAsImage, "saveAsImage", ":/images/common_pointer_32.png"},
        {ActionStateManager::SaveAsVectorImage, "saveAsVectorImage", ":/images/common_pointer_32.png"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(manager().slotName(row.mode), row.slot);
        // The modes follow each other without a reset, so the new pointer has to replace the
        // previous one on top of the cursor stack.
        manager().setState(row.mode);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << row.slot;
        const QCursor cursor = *QGuiApplication::overrideCursor();
        EXPECT_EQ(cursor.hotSpot(), QPoint(0, 0)) << row.slot;
        EXPECT_FALSE(cursor.pixmap().isNull()) << row.slot;
        EXPECT_EQ(cursor.pixmap().toImage(), QPixmap(QString::fromLatin1(row.pointer)).toImage()) << row.slot;
    }
    // Were the two pictures equal, the image checks above could not tell the help pointer from the
    // common one.
    EXPECT_NE(QPixmap(":/images/help_pointer_32.png").toImage(), QPixmap(":/images/common_pointer_32.png").toImage());
}

TEST_F(PickModesTest, AValueOutsideTheTableIsRefusedAndChangesNothing)
{
    // The four modes have the values 0 to 3, so 4 is the first one outside.
    const auto outside = static_cast<Mode>(4);
    EXPECT_THROW(manager().slotName(outside), std::out_of_range);
    // EXPECT_THROW looks at the type alone, so the call is repeated here to read the message.
    try {
        manager().slotName(outside);
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }
    manager().setState(ActionStateManager::SaveAsImage);
    EXPECT_THROW(manager().setState(outside), std::out_of_range);
    // The refused call must fail before it touches anything: the earlier mode is still armed, and
    // the single reset below empties the cursor stack, so no second cursor was pushed.
    EXPECT_TRUE(manager().currentState() == ActionStateManager::SaveAsImage);
    manager().reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PickModesTest, ArmingTwiceLeavesOneOverrideCursorAndEndingRestoresTheOneBefore)
{
    const QCursor wait(Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(wait);
    manager().setState(ActionStateManager::DisplayHelp);
    manager().setState(ActionStateManager::CopyToClipboard);
    // One reset has to be enough after two armings. Had the second arming pushed a cursor of its
    // own, the help pointer would now be on top instead of the wait cursor.
    manager().reset();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Ending without an armed mode leaves another owner's cursor alone.
    manager().reset();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Pops the cursor that the test itself pushed. An empty stack afterwards proves that no cursor
    // of the manager was left below it.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PickModesTest, WhileArmedEveryFrameCoversItsWidgetAndFollowsIt)
{
    EXPECT_EQ(overlayOf(plot), nullptr) << "no frame before the first arming";
    manager().setState(ActionStateManager::SaveAsVectorImage);
    for (QWidget* widget : {static_cast<QWidget*>(plot), static_cast<QWidget*>(histogram), static_cast<QWidget*>(view)}) {
        auto* overlay = overlayOf(widget);
        ASSERT_NE(overlay, nullptr);
        EXPECT_TRUE(overlay->isVisible()) << "also over a widget that does not take the mode";
        // The overlay is a sibling of its widget and not a child, so both geometries are in the
        // page's coordinates and can be compared directly.
        EXPECT_EQ(overlay->parentWidget(), &page);
        EXPECT_EQ(overlay->geometry(), widget->geometry());
        EXPECT_FALSE(overlay->isHighlighted());
    }
    // No new arming from here on: the overlay has to follow its widget through move, resize, hide
    // and show by itself.
    plot->move(40, 60);
    EXPECT_EQ(overlayOf(plot)->geometry(), QRect(40, 60, 300, 200));
    plot->resize(120, 90);
    EXPECT_EQ(overlayOf(plot)->geometry(), QRect(40, 60, 120, 90));
    plot->hide();
    EXPECT_FALSE(overlayOf(plot)->isVisible()) << "no frame where its widget is not shown";
    plot->show();
    EXPECT_TRUE(overlayOf(plot)->isVisible());
}

TEST_F(PickModesTest, EnteringAnAcceptingWidgetTintsItAndLeavingRemovesTheTint)
{
    manager().setState(ActionStateManager::DisplayHelp);
    send(plot, QEvent::Enter);
    EXPECT_TRUE(overlayOf(plot)->isHighlighted());
    EXPECT_FALSE(overlayOf(histogram)->isHighlighted());
    send(plot, QEvent::Leave);
    EXPECT_FALSE(overlayOf(plot)->isHighlighted());
}

TEST_F(PickModesTest, ALeftClickCallsTheSlotOnceWithTheModeEndedAndSwallowsTheClick)
{
    manager().setState(ActionStateManager::CopyToClipboard);
    send(plot, QEvent::Enter);
    click(plot);
    EXPECT_EQ(plot->record.slotsCalled, std::vector<QString>{"copyToClipboard"});
    EXPECT_FALSE(plot->record.cursorOverriddenDuringSlot) << "a dialog of the slot shows the ordinary cursor";
    // Neither half of the click may reach the plot, or it would react to the pick as to an
    // ordinary click.
    EXPECT_EQ(plot->record.presses, 0);
    EXPECT_EQ(plot->record.releases, 0);
    EXPECT_FALSE(manager().currentState());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    for (QWidget* widget : {static_cast<QWidget*>(plot), static_cast<QWidget*>(histogram), static_cast<QWidget*>(view)}) {
        // The pick ends the mode everywhere, so the overlays of the widgets that were not clicked
        // have to vanish too.
        EXPECT_FALSE(overlayOf(widget)->isVisible());
    }
    click(plot);
    EXPECT_EQ(plot->record.slotsCalled.size(), 1u) << "the next click is an ordinary one";
    EXPECT_EQ(plot->record.presses, 1);
}

TEST_F(PickModesTest, ARightClickOnlyEndsTheMode)
{
    manager().setState(ActionStateManager::DisplayHelp);
    click(plot, Qt::RightButton);
    EXPECT_TRUE(plot->record.slotsCalled.empty());
    EXPECT_EQ(plot->record.presses, 0);
    EXPECT_FALSE(manager().currentState());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(overlayOf(plot)->isVisible());
}

TEST_F(PickModesTest, AWidgetWithoutTheModesSlotKeepsItsClicksAndTheModeStaysArmed)
{
    manager().setState(ActionStateManager::SaveAsVectorImage);
    // The histogram has no saveAsVectorImage slot, so entering it leaves the overlay untinted and
    // both halves of the click below pass through.
    send(histogram, QEvent::Enter);
    EXPECT_FALSE(overlayOf(histogram)->isHighlighted());
    click(histogram);
    EXPECT_EQ(histogram->record.presses, 1);
    EXPECT_EQ(histogram->record.releases, 1);
    EXPECT_TRUE(histogram->record.slotsCalled.empty());
    EXPECT_TRUE(manager().currentState() == ActionStateManager::SaveAsVectorImage);
    EXPECT_TRUE(overlayOf(histogram)->isVisible());

    // The mode outlived the click on the histogram, so this one still picks without arming again.
    click(plot);
    EXPECT_EQ(plot->record.slotsCalled, std::vector<QString>{"saveAsVectorImage"});
}

TEST_F(PickModesTest, AGraphicsScenesReleasePicksTheViewThatOwnsIt)
{
    manager().setState(ActionStateManager::CopyToClipboard);
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    QApplication::sendEvent(view->scene(), &press);
    // The press alone picks nothing; the slot is called on the release.
    EXPECT_TRUE(view->record.slotsCalled.empty());
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    QApplication::sendEvent(view->scene(), &release);
    EXPECT_EQ(view->record.slotsCalled, std::vector<QString>{"copyToClipboard"});
    EXPECT_FALSE(manager().currentState());
}

TEST_F(PickModesTest, EachFilterKeepsOneOverlayOverManyArmings)
{
    manager().setState(ActionStateManager::DisplayHelp);
    // One arming and reset beforehand, so that every overlay already exists when the page's
    // children are counted.
    manager().reset();
    const int children = page.children().size();
    Hoverlay::Hoverlay* first = overlayOf(plot);
    // Goes through the four modes five times without a reset. The last round, 19 % 4 = 3, leaves
    // the plot tinted, which is what makes the tint check after the next arming meaningful.
    for (int i = 0; i < 20; ++i) {
        manager().setState(static_cast<Mode>(i % 4));
        send(plot, QEvent::Enter);
    }
    manager().setState(ActionStateManager::DisplayHelp);
    EXPECT_EQ(page.children().size(), children);
    EXPECT_EQ(overlayOf(plot), first);
    EXPECT_FALSE(first->isHighlighted()) << "a new arming starts without tint";
    EXPECT_TRUE(first->isVisible());
}

TEST_F(PickModesTest, AWidgetTakesItsOverlayAlongWhenItGoes)
{
    manager().setState(ActionStateManager::DisplayHelp);
    const int children = page.children().size();
    delete histogram;
    // Two children fewer: the histogram and its overlay. The overlay belongs to the page, so Qt
    // would not delete it along with the widget by itself.
    EXPECT_EQ(page.children().size(), children - 2);
    manager().reset();
    manager().setState(ActionStateManager::SaveAsImage);
    // Arming again must neither reach the deleted widget's filter nor create an overlay for it, so
    // the count stays the same.
    EXPECT_EQ(page.children().size(), children - 2);
}

} // namespace
} // namespace Vostra::Gui::ActionState

#include "PickModesTest.moc"
