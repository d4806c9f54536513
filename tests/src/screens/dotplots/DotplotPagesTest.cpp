#include "screens/dotplots/DotplotPages.h"

#include "datamodelsupport/Dotplot2dPages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::AxisParameter;
using LibOrvidQt::Data::Dotplot2DPage;
using LibOrvidQt::Data::Dotplot2DSet;
using LibOrvidQt::Data::PlotBounds;
using LibOrvidQt::Data::PlotPosition;

using Pairs = std::vector<PlotPosition>;

using TestSupport::Dotplot2dPages::bottomLeft;
using TestSupport::Dotplot2dPages::topLeft;
using TestSupport::Dotplot2dPages::topRight;

// Channel 0 spans 10..1000, channel 2 spans 0..65535, channel 4 spans 5..300.
QList<AxisParameter> threeChannelAxes()
{
    return {AxisParameter{0, "Blue", "FAM", 10, 1000}, AxisParameter{2, "Red", "Cy5", 0, 65535},
            AxisParameter{4, "Teal", "Atto", 5, 300}};
}

struct PairCase {
    std::string name;
    std::vector<std::size_t> channels;
    Pairs expected;
};

TEST(TripletChannelPairs, FollowsThePairingTableForThreeToSevenChannels)
{
    const Pairs current{{9U, 9U}, {9U, 9U}, {9U, 9U}};
    const std::vector<PairCase> cases{
        {"three", {0, 1, 2}, {{0U, 1U}, {2U, 1U}, {0U, 2U}}},
        {"three sparse ids", {0, 2, 4}, {{0U, 2U}, {4U, 2U}, {0U, 4U}}},
        {"three unsorted ids", {4, 0, 2}, {{0U, 2U}, {4U, 2U}, {0U, 4U}}},
        {"four", {0, 1, 2, 3}, {{0U, 1U}, {2U, 1U}, {3U, 1U}}},
        {"five", {0, 1, 2, 3, 4}, {{0U, 1U}, {2U, 4U}, {3U, 1U}}},
        {"six: three disjoint pairs", {0, 1, 2, 3, 4, 5}, {{0U, 5U}, {2U, 4U}, {3U, 1U}}},
        {"seven: as six", {0, 1, 2, 3, 4, 5, 6}, {{0U, 5U}, {2U, 4U}, {3U, 1U}}},
        {"two: current kept", {0, 1}, current},
        {"none: current kept", {}, current},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tripletChannelPairs(current, c.channels), c.expected) << c.name;
    }
}

TEST(ReassignChannelsCyclically, WrapsOverTheChannelsAndKeepsTheLength)
{
    EXPECT_EQ(reassignChannelsCyclically({7, 7, 7}, {3, 5}), (std::vector<std::size_t>{3, 5, 3}));
    EXPECT_EQ(reassignChannelsCyclically({7, 7}, {1, 2, 3, 4}), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(reassignChannelsCyclically({}, {1, 2}), std::vector<std::size_t>{});
    // No channel to give: the plots keep theirs rather than dividing by zero.
    EXPECT_EQ(reassignChannelsCyclically({7, 8}, {}), (std::vector<std::size_t>{7, 8}));
}

TEST(CompleteMissingBounds, FillsExactlyTheEntriesWithoutBoundsFromTheirChannelsRanges)
{
    const PlotBounds zoomed(1.5, 2.5, -3.0, 4.0);
    std::vector<Dotplot2DPage> pages{
        {{topLeft, Dotplot2DSet{boost::none, 0, 2}},
         {topRight, Dotplot2DSet{zoomed, 4, 2}},
         {bottomLeft, Dotplot2DSet{boost::none, 4, 0}}},
        {{topLeft, Dotplot2DSet{zoomed, 0, 4}},
         {topRight, Dotplot2DSet{boost::none, 2, 4}},
         // Channel 5 is not in the experiment: the entry stays without bounds.
         {bottomLeft, Dotplot2DSet{boost::none, 5, 0}}},
    };

    ASSERT_TRUE(completeMissingBounds(pages, threeChannelAxes()));

    EXPECT_TRUE(pages[0].at(topLeft).bounds == PlotBounds(10, 1000, 0, 65535));
    EXPECT_TRUE(pages[0].at(topRight).bounds == zoomed);
    EXPECT_TRUE(pages[0].at(bottomLeft).bounds == PlotBounds(5, 300, 10, 1000));
    EXPECT_TRUE(pages[1].at(topLeft).bounds == zoomed);
    EXPECT_TRUE(pages[1].at(topRight).bounds == PlotBounds(0, 65535, 5, 300));
    EXPECT_FALSE(pages[1].at(bottomLeft).bounds);
    // Channels are never touched.
    EXPECT_EQ(pages[1].at(bottomLeft).x_channel, 5U);
}

TEST(CompleteMissingBounds, ReportsNothingCompletedWhenNoEntryCouldBeFilled)
{
    const PlotBounds full(0, 10, 0, 10);
    struct Case {
        std::string name;
        std::vector<Dotplot2DPage> pages;
    };
    std::vector<Case> cases{
        {"no pages", {}},
        {"every entry bounded", {{{topLeft, Dotplot2DSet{full, 0, 2}}, {topRight, Dotplot2DSet{full, 2, 4}}}}},
        {"unbounded entries name missing channels",
         {{{topLeft, Dotplot2DSet{boost::none, 0, 3}}, {topRight, Dotplot2DSet{boost::none, 1, 2}}}}},
    };
    for (auto& c : cases) {
        const auto before = c.pages;
        EXPECT_FALSE(completeMissingBounds(c.pages, threeChannelAxes())) << c.name;
        EXPECT_EQ(c.pages, before) << c.name;
    }
}

TEST(EntryAxisParameters, KeepsTheChannelsTitlesAndRaisesAndRoundsTheBounds)
{
    struct Case {
        std::string name;
        PlotBounds bounds;
        std::uint64_t xMin, xMax, yMin, yMax;
    };
    const auto huge = std::numeric_limits<double>::max();
    const std::vector<Case> cases{
        {"negative bounds start at 0", PlotBounds(-250.0, 800.0, -0.4, -0.1), 0, 800, 0, 0},
        {"halves away from zero", PlotBounds(0.5, 2.5, 1.49, 1.5), 1, 3, 1, 2},
        {"NaN and overflow do not wrap", PlotBounds(std::nan(""), huge, 3.0, 4.0), 0,
         std::numeric_limits<std::uint64_t>::max(), 3, 4},
    };
    for (const auto& c : cases) {
        const auto axes = entryAxisParameters(Dotplot2DSet{c.bounds, 4, 0}, threeChannelAxes());
        ASSERT_TRUE(axes) << c.name;
        ASSERT_EQ(axes->size(), 2) << c.name;
        EXPECT_EQ((*axes)[0], (AxisParameter{4, "Teal", "Atto", c.xMin, c.xMax})) << c.name;
        EXPECT_EQ((*axes)[1], (AxisParameter{0, "Blue", "FAM", c.yMin, c.yMax})) << c.name;
    }
}

TEST(EntryAxisParameters, GivesTheChannelsRangesWithoutBoundsAndNothingForAMissingChannel)
{
    const auto axes = entryAxisParameters(Dotplot2DSet{boost::none, 2, 4}, threeChannelAxes());
    ASSERT_TRUE(axes);
    EXPECT_EQ(*axes, (QList<AxisParameter>{AxisParameter{2, "Red", "Cy5", 0, 65535}, AxisParameter{4, "Teal", "Atto", 5, 300}}));

    EXPECT_FALSE(entryAxisParameters(Dotplot2DSet{PlotBounds(0, 1, 0, 1), 2, 5}, threeChannelAxes()));
    EXPECT_FALSE(entryAxisParameters(Dotplot2DSet{boost::none, 1, 4}, threeChannelAxes()));
}

} // namespace
} // namespace Vostra::Gui
