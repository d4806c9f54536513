/*
 * Exercises the small GUI helpers one at a time: finding and calling slots by signature, default
 * channel names, quality flag pixmaps, the polygon test on droplets, the background rectangle and
 * the box layouts. The broader checks run over tables of cases, and the expectation streams the
 * case at hand so that a failure names it. The tests share no state, and each that needs an object
 * with slots makes its own.
 */
#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/helpers/ChannelNames.h"
#include "liborvidgui/helpers/DropletPolygon.h"
#include "liborvidgui/helpers/QualityFlags.h"
#include "liborvidgui/helpers/SlotInvocation.h"
#include "liborvidgui/layout/BoxLayouts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace Vostra::LibOrvidGui {
namespace {

// The Q_OBJECT macro gives the class the meta-object in which slots are looked up by name. Since
// the class lives in a source file, the moc output has to be included at the end of that file.
class Page : public QObject {
    Q_OBJECT
public:
    int resets = 0;
    int lastValue = -1;

public slots:
    void onReset() { ++resets; }
    void onValue(int value) { lastValue = value; }
};

TEST(SlotInvocation, FindsSlotsByNormalizedSignature)
{
    Page page;
    EXPECT_TRUE(hasSlot(&page, "onReset()"));
    // Spaces do not count: the text is normalized to "onValue(int)" before the lookup.
    EXPECT_TRUE(hasSlot(&page, " onValue( int ) "));
    // The parameter list belongs to the signature, so the name alone does not match onValue(int).
    EXPECT_FALSE(hasSlot(&page, "onValue()"));
    EXPECT_FALSE(hasSlot(&page, "onMissing()"));
    EXPECT_FALSE(hasSlot(nullptr, "onReset()"));
}

TEST(SlotInvocation, InvokesOnlyAnExistingSlot)
{
    Page page;
    invokeIfSlotExists(&page, "onReset", "onReset()");
    EXPECT_EQ(page.resets, 1);
    invokeIfSlotExists(&page, "onMissing", "onMissing()");
    invokeIfSlotExists(nullptr, "onReset", "onReset()");
    EXPECT_EQ(page.resets, 1);
}

TEST(ChannelNames, ThreeChannelsByColourOthersByNumber)
{
    struct Case {
        std::size_t index;
        std::size_t count;
        const char* name;
    };
    // Outside three channels the name counts from one: index 3 of 4 gives "Channel_4". With three
    // channels an index past the end, such as 5, still gives "Red".
    const Case cases[] = {{0, 3, "Blue"}, {1, 3, "Green"}, {2, 3, "Red"},       {5, 3, "Red"},
                          {0, 4, "Channel_1"}, {3, 4, "Channel_4"}, {0, 1, "Channel_1"}, {1, 2, "Channel_2"}};
    for (const auto& c : cases) {
        EXPECT_EQ(defaultChannelColorName(c.index, c.count).toStdString(), c.name) << c.index << " of " << c.count;
    }
}

TEST(QualityFlags, KnownFlagsOnlyAndCaseMatters)
{
    for (const char* flag : {"Red", "Yellow", "Green", "Gray"}) {
        EXPECT_FALSE(qualityFlagPixmap(QString::fromLatin1(flag)).isNull()) << flag;
    }
    for (const char* flag : {"red", "GREEN", "Grey", "", "Blue"}) {
        EXPECT_TRUE(qualityFlagPixmap(QString::fromLatin1(flag)).isNull()) << flag;
    }
}

TEST(DropletPolygon, OddEvenTestOnTheTwoChannels)
{
    // The position (3, 4) lies inside the square on purpose of contrast: the test must use the
    // fluorescence values instead. Channels 0 and 2 give the point (50, 5), which is outside.
    LibOrvid::Droplet droplet{{3, 4}, {{0, 50}, {2, 5}, {4, 500}}};
    QPolygonF square;
    square << QPointF(0, 0) << QPointF(10, 0) << QPointF(10, 10) << QPointF(0, 10);
    // The same square wound twice: inside by the winding rule, outside by the odd-even rule.
    QPolygonF twice = square;
    twice << square;
    struct Case {
        const char* name;
        QPolygonF polygon;
        std::size_t x;
        std::size_t y;
        bool inside;
    };
    const Case cases[] = {
        {"x 5, y 5 in the square", square, 2, 2, true},
        {"x 50 right of it", square, 0, 2, false},
        {"y 500 above it", square, 2, 4, false},
        {"wound twice", twice, 2, 2, false},
        {"empty polygon", QPolygonF(), 2, 2, false},
    };
    const LibOrvid::DropletWithZones processed(droplet, {1});
    for (const auto& c : cases) {
        EXPECT_EQ(LibOrvid::isInPolygon(droplet, c.polygon, c.x, c.y), c.inside) << c.name;
        EXPECT_EQ(LibOrvid::isInPolygon(processed, c.polygon, c.x, c.y), c.inside) << c.name << " (processed)";
    }
}

TEST(DropletPolygonDeathTest, UnknownChannelEndsTheProcess)
{
    // Channel 3 is not in the map, and the process ends even though the polygon is empty.
    // EXPECT_DEATH runs the call in a child process, so the other tests still run.
    const LibOrvid::Droplet droplet{{0, 0}, {{0, 1}}};
    EXPECT_DEATH(LibOrvid::isInPolygon(droplet, QPolygonF(), 0, 3), "precondition");
}

TEST(BackgroundRect, NullUntilTheMainWindowWritesIt)
{
    EXPECT_TRUE(backgroundRect().isNull());
}

TEST(BoxLayouts, EqualMarginsAndSpacing)
{
    QWidget parent;
    // Margin and spacing differ, so swapped arguments would show. The parent owns this layout,
    // while the one below has no parent and needs the unique_ptr.
    QHBoxLayout* row = Gui::createHBoxLayout(7, 3, &parent);
    EXPECT_EQ(parent.layout(), row);
    EXPECT_EQ(row->contentsMargins(), QMargins(7, 7, 7, 7));
    EXPECT_EQ(row->spacing(), 3);
    const std::unique_ptr<QVBoxLayout> column(Gui::createVBoxLayout(0, 12, nullptr));
    EXPECT_EQ(column->parent(), nullptr);
    EXPECT_EQ(column->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(column->spacing(), 12);
}

} // namespace
} // namespace Vostra::LibOrvidGui

#include "HelpersTest.moc"
