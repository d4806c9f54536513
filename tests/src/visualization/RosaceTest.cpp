#include "visualization/rosace/Rosace.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Vostra::Gui::Visualization {
namespace {

// Widget positions in a 321 x 500 rosace (radius 99, figure 89 pixels down; circle centres
// at (160, 188), (99, 292) and (221, 292)).
const QPoint outside(5, 95);
const QPoint blueOnly(160, 119);
const QPoint blueAndGreen(110, 229);
const QPoint allThree(160, 257);

void send(Rosace& rosace, QEvent::Type type, const QPoint& position)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                         ? Qt::NoButton
                                         : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, position, rosace.mapToGlobal(position),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&rosace, &event);
}

void click(Rosace& rosace, const QPoint& position)
{
    send(rosace, QEvent::MouseButtonPress, position);
    send(rosace, QEvent::MouseButtonRelease, position);
}

// Qt's sequence of a double-click.
void doubleClick(Rosace& rosace, const QPoint& position)
{
    click(rosace, position);
    send(rosace, QEvent::MouseButtonDblClick, position);
    send(rosace, QEvent::MouseButtonRelease, position);
}

ZoneCollection lastEmitted(const QSignalSpy& spy)
{
    return spy.last().at(0).value<ZoneCollection>();
}

struct RosaceFixture : ::testing::Test
{
    // The start-up registers the same name for the application.
    static void SetUpTestSuite() { qRegisterMetaType<ZoneCollection>("ZoneCollection"); }

    RosaceFixture() { rosace.resize(321, 500); }

    Rosace rosace{nullptr};
    QSignalSpy changes{&rosace, &Rosace::classesChanged};
};

TEST(RosaceGeometry, FollowsTheSmallerSideAndCentresTheFigure)
{
    const RosaceGeometry tall(QSize(321, 500));
    EXPECT_EQ(tall.radius, 99);
    EXPECT_EQ(tall.offset, QPoint(0, 89));
    const RosaceGeometry wide(QSize(500, 321));
    EXPECT_EQ(wide.offset, QPoint(89, 0));
    for (const auto& [position, code] : std::vector<std::pair<QPoint, std::size_t>>{
             {outside, 0}, {blueOnly, 1}, {blueAndGreen, 3}, {allThree, 7}, {{60, 340}, 2}, {{260, 340}, 4}}) {
        EXPECT_EQ(tall.codeAt(position), code) << position.x() << "," << position.y();
    }
}

TEST_F(RosaceFixture, AClickTogglesItsZoneAndReportsTheSelection)
{
    click(rosace, blueOnly);
    click(rosace, outside);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(lastEmitted(changes), (ZoneCollection{0, 1}));
    click(rosace, outside);
    EXPECT_EQ(lastEmitted(changes), (ZoneCollection{1}));
}

TEST_F(RosaceFixture, ADoubleClickInsideOneCircleSelectsTheWholeCircle)
{
    doubleClick(rosace, blueOnly);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(lastEmitted(changes), (ZoneCollection{1, 3, 5, 7}));

    // In an overlap only the two releases act: the zone is toggled twice.
    doubleClick(rosace, blueAndGreen);
    EXPECT_EQ(lastEmitted(changes), (ZoneCollection{1, 3, 5, 7}));
}

TEST_F(RosaceFixture, SlotsSetTheSelectionWithoutASignal)
{
    rosace.selectAll();
    click(rosace, allThree);
    EXPECT_EQ(lastEmitted(changes), (ZoneCollection{0, 1, 2, 3, 4, 5, 6}));

    rosace.display(ZoneCollection{2, 9, 6});
    rosace.clear();
    rosace.display(ZoneCollection{2, 9, 6});
    EXPECT_EQ(changes.count(), 1);
    click(rosace, outside);
    EXPECT_EQ(lastEmitted(changes), (ZoneCollection{0, 2, 6}));
}

TEST_F(RosaceFixture, TheHoveredZoneIsDarkened)
{
    rosace.display(ZoneCollection{4});
    send(rosace, QEvent::MouseMove, blueOnly);
    QImage picture = rosace.grab().toImage();
    EXPECT_EQ(picture.pixelColor(blueOnly), QColor(230, 230, 230));
    EXPECT_EQ(picture.pixelColor(blueAndGreen), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(260, 340), QColor("#E52620"));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&rosace, &leave);
    picture = rosace.grab().toImage();
    EXPECT_EQ(picture.pixelColor(blueOnly), QColor(Qt::white));
}

} // namespace
} // namespace Vostra::Gui::Visualization
