// The page rules the 1-D page and the histogram page share, each case run on both: the channels
// of a new page, the pages they load (bounds completed and stored), added and removed pages with
// their audit entries, refused audit entries, stepping between pages, and plots hidden for a
// missing channel.

#include "PagedScreens.h"

#include "guitestsupport/ModalWatcher.h"
#include "testsupport/LogCapture.h"

#include <QLabel>

#include <algorithm>
#include <type_traits>

namespace Vostra::Gui::PagedScreens {
namespace {

// Returns a pointer into the list that was passed, or nullptr when no axis has the channel. The
// list must outlive the pointer, so a temporary list will do only where the result is used up
// within the same expression.
const AxisParameter* axisOf(const QList<AxisParameter>& axes, std::size_t channel)
{
    const auto found = std::find_if(axes.begin(), axes.end(),
                                    [channel](const AxisParameter& axis) { return axis.channel_id == channel; });
    return found == axes.end() ? nullptr : &*found;
}

template <class Screen>
using PagedScreensTest = PagedScreenTest<Screen>;

using BothScreens = ::testing::Types<Dotplot1dScreen, HistogramScreen>;
// Every TYPED_TEST below runs once for each type in the list, with TypeParam as the screen under
// test. What differs between the screens comes from static members of TypeParam, and the fixture's
// members need this-> because its base class depends on the template parameter.
TYPED_TEST_SUITE(PagedScreensTest, BothScreens);

// With six channels open and 0, 1 and 2 on the first page, the added page must get 3, 4 and 5,
// with bounds derived from the axes and not copied from the first page.
TYPED_TEST(PagedScreensTest, WithSixChannelsEveryNewPageShowsTheChannelsTheFirstPageLeaves)
{
    this->open({0, 1, 2, 3, 4, 5});
    this->screen->loadNewPlotSets({this->page(0, 1, 2)});
    this->click("add_page_btn");
    ASSERT_EQ(this->screen->pageCount(), 2);
    // Both numbers describe the state after the change: page 2 is shown, out of 2 pages.
    EXPECT_EQ(this->pageEntries(), std::vector<std::wstring>{this->pageEntry(L"new plot page added", 2, 2)});
    EXPECT_EQ(this->navigationPage(), 2);
    EXPECT_EQ(channelsOf(this->screen->pages()[1]), (std::vector<std::size_t>{3, 4, 5}));
    const auto axes = this->dataSet.axisParameters();
    // A page maps each cell to its entry, so the loop checks every plot of the new page against
    // the axis of its own channel.
    for (const auto& [cell, entry] : this->screen->pages()[1]) {
        const auto* axis = axisOf(axes, entry.y_channel);
        ASSERT_NE(axis, nullptr);
        ASSERT_TRUE(entry.bounds);
        EXPECT_EQ(entry.bounds->x_min, 0.0);
        EXPECT_NEAR(entry.bounds->x_max, 65000.0, 1.0);
        EXPECT_EQ(entry.bounds->y_min, static_cast<double>(axis->minimum));
        EXPECT_EQ(entry.bounds->y_max, static_cast<double>(axis->maximum));
        // The branch is discarded at compile time for the 1-D screen, so that screen's entries
        // need no scale_linear field for this test to compile.
        if constexpr (std::is_same_v<TypeParam, HistogramScreen>) {
            EXPECT_TRUE(entry.scale_linear);
        }
        EXPECT_EQ(this->screen->plot(cell)->yChannel(), entry.y_channel);
    }
    // Stored with the page change that followed the addition.
    EXPECT_EQ(this->stored().size(), 2u);

    // Only the first page counts as used.
    this->click("add_page_btn");
    ASSERT_EQ(this->screen->pageCount(), 3);
    // Page 2 already shows 3, 4 and 5, yet page 3 gets the same three. Had page 2 counted as well,
    // no unused channel would have been left.
    EXPECT_EQ(channelsOf(this->screen->pages()[2]), (std::vector<std::size_t>{3, 4, 5}));
}

// The three channels 0, 2 and 4 are all on the first page, so the new page has no unused channel
// to show and repeats 4, 0, 2 in the same cells.
TYPED_TEST(PagedScreensTest, WithEveryChannelUsedANewPageCopiesEachPlotsChannelAndView)
{
    this->open({0, 2, 4});
    const auto zoomed = TypeParam::zoomedBounds();
    this->screen->loadNewPlotSets({this->page(4, 0, 2, zoomed)});
    // Read before the click, because adding a page also moves to it and the plot then shows the
    // new page.
    const auto before = TypeParam::viewOf(*this->screen->plot(topLeft));
    this->click("add_page_btn");
    ASSERT_EQ(this->screen->pageCount(), 2);
    EXPECT_EQ(channelsOf(this->screen->pages()[1]), (std::vector<std::size_t>{4, 0, 2}));
    const auto& copied = this->screen->pages()[1].at(topLeft).bounds;
    ASSERT_TRUE(copied);
    EXPECT_EQ(*copied, before);
    // The view the first page was loaded with came through unchanged, so the copy equals both the
    // plot's view and the bounds that were passed in.
    EXPECT_EQ(*copied, zoomed);
}

// No page is loaded here: the plots get their channels from open() alone. With the two channels 2
// and 4, the third plot starts over and shows 2.
TYPED_TEST(PagedScreensTest, TwoChannelsGiveThePlotsTheFirstTheSecondAndTheFirstAgain)
{
    this->open({2, 4});
    EXPECT_EQ(this->screen->plot(topLeft)->yChannel(), 2u);
    EXPECT_EQ(this->screen->plot(topRight)->yChannel(), 4u);
    EXPECT_EQ(this->screen->plot(bottomLeft)->yChannel(), 2u);
}

// One set without bounds is enough to have the whole list stored, including the sets that were
// already complete. A list in which every set has bounds is shown but not stored.
TYPED_TEST(PagedScreensTest, SetsWithoutBoundsAreCompletedAndStoredAndSetsWithBoundsAreNot)
{
    this->open({0, 2, 4});
    const auto axes = this->dataSet.axisParameters();
    this->screen->loadNewPlotSets({this->page(0, 2, 4), this->page(2, 4, 0, PlotBounds(1, 2, 3, 4))});
    const auto stored = this->stored();
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& [cell, entry] : stored[0]) {
        // The expected bounds are worked out from the axis of the entry's own channel, so a mix-up
        // between cells would fail here.
        EXPECT_EQ(entry.bounds, TypeParam::completedBounds(axisOf(axes, entry.y_channel)));
    }
    EXPECT_EQ(*stored[1].at(topLeft).bounds, PlotBounds(1, 2, 3, 4));
    EXPECT_EQ(this->navigationCount(), 2);

    // Empties the stored list first. Otherwise the two sets from the first load would still be
    // there, and the check below could not tell whether the second load stored anything.
    TypeParam::store(this->dataSet, {});
    this->screen->loadNewPlotSets({this->page(0, 2, 4, PlotBounds(0, 10, 0, 10))});
    EXPECT_TRUE(this->stored().empty());
}

// With no pages held, an empty list yields one page made from the channels the plots already show,
// and its bounds are completed as for a set that came without any.
TYPED_TEST(PagedScreensTest, AnEmptyListIntoAScreenWithoutPagesMakesOneOfThePlots)
{
    this->open({0, 2, 4});
    this->screen->loadNewPlotSets({});
    ASSERT_EQ(this->screen->pageCount(), 1);
    EXPECT_EQ(channelsOf(this->screen->pages()[0]), (std::vector<std::size_t>{0, 2, 4}));
    EXPECT_EQ(this->screen->pages()[0].at(topLeft).bounds,
              TypeParam::completedBounds(axisOf(this->dataSet.axisParameters(), 0)));
    EXPECT_EQ(this->navigationCount(), 1);
}

// Page 2 of 2 is removed while it is shown, so the screen has to fall back to page 1 and its
// channels 0, 1 and 2.
TYPED_TEST(PagedScreensTest, RemovingTheLastPageIsAuditedAndShowsThePageBefore)
{
    this->open({0, 1, 2, 3, 4, 5});
    const auto bounds = PlotBounds(0, 10, 0, 10);
    this->screen->loadNewPlotSets({this->page(0, 1, 2, bounds), this->page(3, 4, 5, bounds)});
    this->click("next_page_btn");
    ASSERT_EQ(this->navigationPage(), 2);
    // The load alone stores nothing, as both sets have bounds. The step to page 2 stored them,
    // which gives the removal below a list of two to shorten.
    ASSERT_EQ(this->stored().size(), 2u);
    this->click("delete_page_btn");
    EXPECT_EQ(this->pageEntries(), std::vector<std::wstring>{this->pageEntry(L"plot page removed", 1, 1)});
    ASSERT_EQ(this->screen->pageCount(), 1);
    // The stored list lost the page at once.
    ASSERT_EQ(this->stored().size(), 1u);
    EXPECT_EQ(channelsOf(this->stored()[0]), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(this->screen->plot(topLeft)->yChannel(), 0u);
}

// Page 2 of 3 is removed. The old third page moves up to second place and is shown, so the page
// number stays 2 while the count drops from 3 to 2.
TYPED_TEST(PagedScreensTest, RemovingAMiddlePageIsAuditedWithThePageShownNowAndShowsTheNextOne)
{
    this->open({0, 1, 2, 3, 4, 5});
    const auto bounds = PlotBounds(0, 10, 0, 10);
    this->screen->loadNewPlotSets(
        {this->page(0, 1, 2, bounds), this->page(3, 4, 5, bounds), this->page(5, 4, 3, bounds)});
    this->click("next_page_btn");
    ASSERT_EQ(this->navigationPage(), 2);
    this->click("delete_page_btn");
    // The entry holds the page shown after the removal and the pages left, 2 and 2, not the 3
    // pages there were before.
    EXPECT_EQ(this->pageEntries(), std::vector<std::wstring>{this->pageEntry(L"plot page removed", 2, 2)});
    ASSERT_EQ(this->screen->pageCount(), 2);
    EXPECT_EQ(channelsOf(this->screen->pages()[1]), (std::vector<std::size_t>{5, 4, 3}));
    EXPECT_EQ(this->screen->plot(topLeft)->yChannel(), 5u);
    ASSERT_EQ(this->stored().size(), 2u);
    EXPECT_EQ(channelsOf(this->stored()[1]), (std::vector<std::size_t>{5, 4, 3}));
}

// Opened with false, the session refuses audit entries. Adding and removing must then each show a
// message and leave the pages, the page shown and the stored list as they were.
TYPED_TEST(PagedScreensTest, ARefusedAuditEntryIsShownAndKeepsThePages)
{
    this->open({0, 2, 4}, false);
    this->screen->loadNewPlotSets({this->page(0, 2, 4), this->page(4, 2, 0)});
    QStringList shown;
    // Set up before the click, so that the handler is in place when the dialog opens. It gathers
    // the text of all labels, as the message may be in any of them, and closes the dialog so that
    // the test can go on.
    TestSupport::whenModalOpens([&](QWidget* modal) {
        QString text;
        for (auto* label : modal->findChildren<QLabel*>()) {
            text += label->text();
        }
        shown << text;
        modal->close();
    });
    this->click("add_page_btn");
    // An assertion that ends the test, because the next line reads the first element.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Unable to write the audit trail entry: "))) << shown[0].toStdString();
    EXPECT_EQ(this->screen->pageCount(), 2);
    EXPECT_EQ(this->navigationPage(), 1);
    EXPECT_EQ(this->navigationCount(), 2);
    EXPECT_EQ(this->stored().size(), 2u);

    TestSupport::whenModalOpens([&](QWidget* modal) {
        // Only the number of dialogs matters this time, so an empty text is added and the list
        // grows from 1 to 2.
        shown << QString();
        modal->close();
    });
    this->click("delete_page_btn");
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(this->screen->pageCount(), 2);
    EXPECT_EQ(this->navigationCount(), 2);
    EXPECT_EQ(this->stored().size(), 2u);
    EXPECT_EQ(this->screen->plot(topLeft)->yChannel(), 0u);
    // Neither of the two refused changes left an entry behind.
    EXPECT_TRUE(this->pageEntries().empty());
}

// A view changed by the user on page 2 must survive a step to page 1 and back, in the plot as well
// as in the pages held and stored.
TYPED_TEST(PagedScreensTest, SteppingBackAndForthKeepsEachPageAsTheUserLeftIt)
{
    this->open({0, 1, 2, 3, 4, 5});
    const auto bounds = TypeParam::zoomedBounds();
    this->screen->loadNewPlotSets({this->page(0, 1, 2, bounds), this->page(3, 4, 5, bounds)});
    this->click("next_page_btn");
    ASSERT_EQ(this->navigationPage(), 2);
    TypeParam::zoom(*this->screen->plot(topLeft), PlotBounds(10, 200, 5, 300));
    // The view is read back from the plot instead of reusing the requested bounds, so the
    // comparison is with what the plot really showed when the page was left.
    const auto left = TypeParam::viewOf(*this->screen->plot(topLeft));
    this->click("previous_page_btn");
    EXPECT_EQ(this->screen->plot(topLeft)->yChannel(), 0u);
    this->click("next_page_btn");
    // After the return every plot, not just the zoomed one, must show the channel of its entry on
    // page 2.
    for (const auto& [cell, shown] : this->screen->plots()) {
        EXPECT_EQ(shown->yChannel(), this->screen->pages()[1].at(cell).y_channel);
    }
    EXPECT_EQ(this->screen->plot(topLeft)->yChannel(), 3u);
    const auto shownView = TypeParam::viewOf(*this->screen->plot(topLeft));
    EXPECT_EQ(shownView.y_min, left.y_min);
    EXPECT_EQ(shownView.y_max, left.y_max);
    EXPECT_EQ(*this->screen->pages()[1].at(topLeft).bounds, left);
    // Each step stored the pages.
    ASSERT_EQ(this->stored().size(), 2u);
    EXPECT_EQ(*this->stored()[1].at(topLeft).bounds, left);
}

// Loads a page that names channel 3, which the experiment with 0, 2 and 4 lacks. The page is still
// held and shown without that plot, while the data set keeps the list it had.
TYPED_TEST(PagedScreensTest, AMissingChannelHidesItsPlotAndARefusedListKeepsTheStoredSets)
{
    this->open({0, 2, 4});
    this->screen->loadNewPlotSets({this->page(0, 2, 4, PlotBounds(0, 10, 0, 10))});
    // A list with other channels than the loaded page, 4, 2, 0, so that the check after the
    // refusal can tell the kept list from a newly stored one.
    TypeParam::store(this->dataSet, {this->page(4, 2, 0, PlotBounds(0, 5, 0, 5))});
    LogCapture log;
    // Channel 3 is not the experiment's: the data set refuses the completed list.
    this->screen->loadNewPlotSets({this->page(0, 3, 4)});
    EXPECT_TRUE(this->screen->isCellHidden(topRight));
    EXPECT_FALSE(this->screen->plot(topRight)->isVisible());
    EXPECT_FALSE(this->screen->isCellHidden(topLeft));
    EXPECT_TRUE(this->screen->plot(topLeft)->isVisible());
    // The missing channel has no axis, so its bounds are the ones completed from a null axis.
    EXPECT_EQ(this->screen->pages()[0].at(topRight).bounds, TypeParam::completedBounds(nullptr));
    const auto className = QString::fromLatin1(TypeParam::Widget::staticMetaObject.className()).toStdWString();
    // The refusal is logged exactly once, under the class name of the screen's widget.
    EXPECT_EQ(log.count(L"[4] " + className + L": "), 1u);
    ASSERT_EQ(this->stored().size(), 1u);
    EXPECT_EQ(channelsOf(this->stored()[0]), (std::vector<std::size_t>{4, 2, 0}));

    // An empty list keeps the pages held.
    this->screen->loadNewPlotSets({});
    ASSERT_EQ(this->screen->pageCount(), 1);
    // The screen still holds channel 3 although the data set refused the list: the pages held and
    // the pages stored may differ.
    EXPECT_EQ(channelsOf(this->screen->pages()[0]), (std::vector<std::size_t>{0, 3, 4}));
    EXPECT_EQ(this->navigationCount(), 1);
}

} // namespace
} // namespace Vostra::Gui::PagedScreens
