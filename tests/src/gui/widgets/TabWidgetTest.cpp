/*
 * Checks a tab widget that pairs a tab bar with a stack of pages: its adaptive sheet, its signals
 * and the page shown when a signal arrives. The fixture connects to both signals at construction
 * and records each emission together with the current page, so a test can compare the whole
 * sequence at once. addThreePages fills and shows the widget and then empties the record, which
 * leaves only what the test itself causes.
 */
#include "gui/widgets/TabWidget.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace Vostra::Gui {
namespace {

// The signals of a tab widget in the order they came, each with the page shown at the time.
struct Emission {
    QString signal;
    int index;
    // Compared by address, so it tells which page was current and not what the page contains.
    QWidget* shownPage;
    bool operator==(const Emission& other) const
    {
        return signal == other.signal && index == other.index && shownPage == other.shownPage;
    }
};

class TabWidgetTest : public ::testing::Test {
protected:
    TabWidgetTest()
    {
        QObject::connect(&tabs, &TabWidget::tabClicked,
                         [this](int index) { emissions.push_back({"tabClicked", index, tabs.currentWidget()}); });
        // This signal carries an unsigned index and tabClicked an int; the cast lets both go into
        // one kind of record.
        QObject::connect(&tabs, &TabWidget::currentIndexChanged, [this](std::size_t index) {
            emissions.push_back({"currentIndexChanged", static_cast<int>(index), tabs.currentWidget()});
        });
    }

    void addThreePages()
    {
        for (const char* name : {"Histogram", "1D dot plot", "2D dot plot"}) {
            auto* page = new QLabel(QString::fromLatin1(name));
            pages.push_back(page);
            tabs.addTab(page->text(), page);
        }
        tabs.resize(900, 400);
        tabs.show();
        // Adding the first tab already emits currentIndexChanged, which would otherwise head the
        // list of each test.
        emissions.clear();
    }

    // Clicks the centre of the tab's rectangle in the bar, so the widget must have been laid out
    // and the tab must be visible.
    void clickTab(int index) { QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(index).center()); }

    TabWidget tabs;
    std::vector<QWidget*> pages;
    std::vector<Emission> emissions;
};

TEST_F(TabWidgetTest, AdaptiveTabsFollowTheWidthOfTheContainer)
{
    // Below 1000 pixels the tab widths match 14 percent of the container, rounded: 900 gives 126
    // and 999 gives 140 (139.86). From 1000 to 1399 they match 15 percent: 150 and 210 (209.85).
    // From 1400 on the width stays at 200. The pairs 999 and 1000, and 1399 and 1400, pin the
    // limits.
    const struct {
        int width;
        QString sheet;
    } table[] = {
        {900, "QTabBar::tab#CustomTabBar {margin-right:4px;margin-left:4px;width: 126px;min-height: 30px; max-height:30px}"},
        {999, "QTabBar::tab#CustomTabBar {margin-right:4px;margin-left:4px;width: 140px;min-height: 30px; max-height:30px}"},
        {1000, "QTabBar::tab#CustomTabBar {margin-right:8px;margin-left:8px;width: 150px;height: 30px;}"},
        {1399, "QTabBar::tab#CustomTabBar {margin-right:12px;margin-left:12px;width: 210px;height: 30px;}"},
        {1400, "QTabBar::tab#CustomTabBar {margin-right:20px;margin-left:20px;width: 200px;height: 30px;}"},
        {2560, "QTabBar::tab#CustomTabBar {margin-right:20px;margin-left:20px;width: 200px;height: 30px;}"},
    };
    addThreePages();
    tabs.adaptiveTabWidth = true;
    // addThreePages leaves the widget 900 wide, so resizing to 900 in the first row would change
    // nothing and send no resize event. Going to 600 first makes that row a real change.
    tabs.resize(600, 400);
    for (const auto& row : table) {
        tabs.resize(row.width, 400);
        EXPECT_EQ(tabs.styleSheet(), row.sheet) << row.width;
    }
    tabs.resize(999, 400);
    QApplication::processEvents();
    EXPECT_EQ(tabs.tabBar()->tabRect(0).width(), 140 + 4 + 4) << "the sheet reaches the tab bar";
}

TEST_F(TabWidgetTest, WithoutTheAdaptiveFlagAResizeSetsNoSheet)
{
    addThreePages();
    // Both sizes lie in ranges for which the adaptive mode has a sheet, so the empty sheet is due
    // to the flag.
    tabs.resize(1200, 400);
    tabs.resize(999, 300);
    EXPECT_TRUE(tabs.styleSheet().isEmpty());
}

TEST_F(TabWidgetTest, TheFirstTabBecomesCurrentAndPagesComeInTheOrderAdded)
{
    auto* first = new QLabel("Export");
    tabs.addTab("Export", first);
    EXPECT_EQ(emissions, (std::vector<Emission>{{"currentIndexChanged", 0, nullptr}}))
        << "announced while the tab is added, before its page is in the stack";
    EXPECT_EQ(tabs.currentWidget(), first);
    EXPECT_EQ(tabs.tabBar()->currentIndex(), 0);
    auto* second = new QLabel("Regulatory Report");
    tabs.addTab("Regulatory Report", second);
    EXPECT_EQ(tabs.pages(), (QList<QWidget*>{first, second}));
    EXPECT_EQ(tabs.count(), 2);
    // Still one emission: a second tab does not become current, so nothing more is announced.
    EXPECT_EQ(emissions.size(), 1u);
    EXPECT_EQ(tabs.objectName(), "TabWidget");
    EXPECT_EQ(tabs.tabBar()->objectName(), "CustomTabBar");
    EXPECT_FALSE(tabs.isWindow() && tabs.isVisible()) << "adding a tab opens no window";
}

TEST_F(TabWidgetTest, AClickAnnouncesTheTabAndAnotherTabAfterItsPageIsShown)
{
    addThreePages();
    clickTab(2);
    // tabClicked arrives while the old page is still shown, currentIndexChanged after the switch.
    // Code that reacts to tabClicked can therefore still reach the page being left.
    EXPECT_EQ(emissions, (std::vector<Emission>{{"tabClicked", 2, pages[0]}, {"currentIndexChanged", 2, pages[2]}}));
    emissions.clear();
    clickTab(2);
    EXPECT_EQ(emissions, (std::vector<Emission>{{"tabClicked", 2, pages[2]}})) << "the current tab again";
}

TEST_F(TabWidgetTest, SetCurrentIndexSwitchesOnlyToAnotherTab)
{
    addThreePages();
    // Index 0 is current already, so nothing is emitted. A switch made by code gives
    // currentIndexChanged without tabClicked.
    tabs.setCurrentIndex(0);
    EXPECT_TRUE(emissions.empty());
    tabs.setCurrentIndex(1);
    EXPECT_EQ(emissions, (std::vector<Emission>{{"currentIndexChanged", 1, pages[1]}}));
    EXPECT_EQ(tabs.tabBar()->currentIndex(), 1);
}

TEST_F(TabWidgetTest, AFrozenTabBarIgnoresClicksUntilUnfrozen)
{
    addThreePages();
    tabs.freeze();
    clickTab(1);
    EXPECT_TRUE(emissions.empty());
    EXPECT_EQ(tabs.currentWidget(), pages[0]);
    EXPECT_TRUE(pages[0]->isEnabled()) << "the pages stay enabled";
    tabs.unfreeze();
    clickTab(1);
    EXPECT_EQ(tabs.currentWidget(), pages[1]);
    // The two are tabClicked and currentIndexChanged of the second click; the click on the frozen
    // bar left no delayed signal behind.
    EXPECT_EQ(emissions.size(), 2u);
}

TEST_F(TabWidgetTest, AHiddenTabKeepsItsPage)
{
    addThreePages();
    // Hiding does not remove: the page keeps its index, and the count of pages stays at 3.
    tabs.hideTab(2);
    EXPECT_FALSE(tabs.tabBar()->isTabVisible(2));
    EXPECT_EQ(tabs.pages().size(), 3);
    EXPECT_EQ(tabs.pages().at(2), pages[2]);
    tabs.setCurrentIndex(1);
    EXPECT_EQ(tabs.currentWidget(), pages[1]);
}

TEST(TabWidgetDeathTest, AnIndexOutsideThePagesEndsTheProcess)
{
    // The threadsafe style starts the test program anew for the child process instead of only
    // forking it, which matters when Qt has threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TabWidget tabs;
    tabs.addTab("Export", new QLabel("Export"));
    // With one page, 0 is the sole valid index, so 1 and -1 test both ends. The call runs in a
    // child process and the empty pattern accepts any output; the widget in this process is
    // untouched, as the last two lines confirm.
    EXPECT_DEATH(tabs.setCurrentIndex(1), "");
    EXPECT_DEATH(tabs.setCurrentIndex(-1), "");
    tabs.setCurrentIndex(0);
    EXPECT_EQ(tabs.count(), 1);
}

} // namespace
} // namespace Vostra::Gui
