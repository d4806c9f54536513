/*
 * Checks the page navigation of the plots: its counter, which buttons are enabled, and the signals
 * it sends to its host. Each test drives a widget either by button clicks or by
 * numberOfElementsChanged(), the host's way to set count and page. Signals are written down as
 * texts with their arguments, so one comparison covers kind, values and order. Page numbers start
 * at 1, except for the second argument of removeCurrentSet, which starts at 0.
 */
#include "screens/widgets/PlotNavigationWidget.h"

#include "PopUpAnswer.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "guitestsupport/StandInMainWindow.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::Data::ExperimentDataSet;

// The channel count is read for the compensation before the experiment is moved into the data set;
// after the move it could no longer be relied on.
void loadExperiment(ExperimentDataSet& dataSet)
{
    auto experiment = TestSupport::experimentWithChambers({0, 1}, 2);
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
}

// A navigation over a data set, with every signal it emits written down in order.
class Navigation {
public:
    // Without an experiment the data set stays empty, which is the state that blocks the buttons'
    // actions. The three connections are made after construction, so the log holds what later
    // actions cause.
    explicit Navigation(bool withExperiment, int compact = 0)
    {
        if (withExperiment) {
            loadExperiment(dataSet);
        }
        window.placeAt(QRect(100, 80, 700, 500));
        widget = new PlotNavigationWidget(&dataSet, compact, &window);
        QObject::connect(widget, &PlotNavigationWidget::setToDisplayChanged, [this](int shown, int previous) {
            emitted.push_back("setToDisplayChanged(" + std::to_string(shown) + ", " + std::to_string(previous) + ")");
        });
        QObject::connect(widget, &PlotNavigationWidget::addSet, [this] { emitted.push_back("addSet()"); });
        QObject::connect(widget, &PlotNavigationWidget::removeCurrentSet, [this](int removed, int current) {
            emitted.push_back("removeCurrentSet(" + std::to_string(removed) + ", " + std::to_string(current) + ")");
        });
    }

    QPushButton* button(const char* name) const { return widget->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QString counter() const { return widget->findChild<QLabel*>(QStringLiteral("page_counter_lbl"))->text(); }
    // previous, next, delete, add: "1" enabled, "0" disabled.
    std::string enabled() const
    {
        std::string states;
        for (const char* name : {"previous_page_btn", "next_page_btn", "delete_page_btn", "add_page_btn"}) {
            // The order of the names fixes the meaning of each digit. On the last of several pages
            // the result is "1011": only next is disabled.
            states += button(name)->isEnabled() ? '1' : '0';
        }
        return states;
    }

    // The widget is a child of the window and keeps a pointer to the data set, so the data set is
    // declared first and destroyed after both.
    ExperimentDataSet dataSet;
    TestSupport::StandInMainWindow window;
    PlotNavigationWidget* widget;
    std::vector<std::string> emitted;
};

TEST(PlotNavigationWidgetTest, StartsOnPageOneOfOne)
{
    for (const int compact : {0, 1}) {
        Navigation navigation(true, compact);
        EXPECT_EQ(navigation.counter(), QStringLiteral("1 / 1")) << compact;
        // With a single page there is nowhere to go and nothing that may be deleted, so adding is
        // the one action left.
        EXPECT_EQ(navigation.enabled(), "0001") << compact;
        for (const char* name : {"previous_page_btn", "next_page_btn", "delete_page_btn", "add_page_btn"}) {
            EXPECT_TRUE(navigation.button(name)->text().isEmpty()) << name;
            EXPECT_FALSE(navigation.button(name)->icon().isNull()) << name;
        }
    }
}

TEST(PlotNavigationWidgetTest, DeletingShowsTheNeighbourPage)
{
    // The first signal argument is the deleted page counted from 1, the second the page now shown
    // counted from 0. Deleting page 2 of 3 stays on page 2, the new last page, and sends (2, 1).
    // Deleting page 2 of 4 steps back to page 1 and sends (2, 0).
    const struct {
        int current;
        int count;
        const char* shown;
        const char* signal;
    } cases[] = {
        {3, 3, "2 / 2", "removeCurrentSet(3, 1)"},
        {2, 3, "2 / 2", "removeCurrentSet(2, 1)"},
        {2, 4, "1 / 3", "removeCurrentSet(2, 0)"},
        {1, 2, "1 / 1", "removeCurrentSet(1, 0)"},
        {1, 3, "1 / 2", "removeCurrentSet(1, 0)"},
    };
    for (const auto& c : cases) {
        Navigation navigation(true);
        // The count comes before the current page here, the reverse of the order in the counter
        // text.
        navigation.widget->numberOfElementsChanged(c.count, c.current);
        navigation.button("delete_page_btn")->click();
        EXPECT_EQ(navigation.counter(), QString::fromLatin1(c.shown)) << c.current << " / " << c.count;
        // The whole log is compared, so a deletion must not send setToDisplayChanged as well; the
        // host learns the new page from removeCurrentSet alone.
        EXPECT_EQ(navigation.emitted, std::vector<std::string>{c.signal}) << c.current << " / " << c.count;
    }
}

TEST(PlotNavigationWidgetTest, AddingAppendsAPageAndShowsIt)
{
    Navigation navigation(true);
    navigation.button("add_page_btn")->click();
    // The order is part of the contract: the host hears of the new set before it is told to show
    // page 2 in place of page 1.
    EXPECT_EQ(navigation.emitted, (std::vector<std::string>{"addSet()", "setToDisplayChanged(2, 1)"}));
    EXPECT_EQ(navigation.counter(), QStringLiteral("2 / 2"));
    EXPECT_EQ(navigation.enabled(), "1011");

    // Cleared so that the next comparison sees nothing but the signal of the step back. Its
    // arguments are the page now shown and the one left.
    navigation.emitted.clear();
    navigation.button("previous_page_btn")->click();
    EXPECT_EQ(navigation.emitted, std::vector<std::string>{"setToDisplayChanged(1, 2)"});
    EXPECT_EQ(navigation.counter(), QStringLiteral("1 / 2"));
    EXPECT_EQ(navigation.enabled(), "0111");
    navigation.button("next_page_btn")->click();
    EXPECT_EQ(navigation.emitted.back(), "setToDisplayChanged(2, 1)");
    EXPECT_EQ(navigation.counter(), QStringLiteral("2 / 2"));
}

TEST(PlotNavigationWidgetTest, TheHostsPageCountSetsTheButtonsWithoutSignals)
{
    Navigation navigation(true);
    // One widget goes through all rows in turn, so the buttons must be switched back on as well as
    // off: the single page of the second row disables three of them, and the third row needs next
    // and delete again.
    const struct {
        int count;
        int current;
        const char* enabled;
    } cases[] = {{3, 2, "1111"}, {1, 1, "0001"}, {3, 1, "0111"}, {3, 3, "1011"}};
    for (const auto& c : cases) {
        navigation.widget->numberOfElementsChanged(c.count, c.current);
        EXPECT_EQ(navigation.enabled(), c.enabled) << c.current << " / " << c.count;
        EXPECT_EQ(navigation.counter(), QString("%1 / %2").arg(c.current).arg(c.count));
    }
    // The host already knows the numbers it passed in. An echo would make it react to its own
    // update.
    EXPECT_TRUE(navigation.emitted.empty());
}

TEST(PlotNavigationWidgetTest, WithoutAnExperimentOnlyAddReactsWithTheMessage)
{
    Navigation navigation(false);
    navigation.window.show();
    // Page 2 of 3 has neighbours on both sides and may be deleted, so the clicks below are tried
    // at a position where an experiment would let each of them act.
    navigation.widget->numberOfElementsChanged(3, 2);
    navigation.button("previous_page_btn")->click();
    navigation.button("next_page_btn")->click();
    navigation.button("delete_page_btn")->click();
    EXPECT_EQ(navigation.counter(), QStringLiteral("2 / 3"));

    QString shown;
    // Armed just before the click on add, the only one expected to open a message. The click
    // returns after the message has been closed.
    readAndAcceptNextMessage(shown);
    navigation.button("add_page_btn")->click();
    EXPECT_EQ(shown, QStringLiteral("Please load an experiment to use this feature."));
    EXPECT_EQ(navigation.counter(), QStringLiteral("2 / 3"));
    EXPECT_TRUE(navigation.emitted.empty());
}

TEST(PlotNavigationWidgetTest, EachFormHasItsButtonSizes)
{
    // The buttons are square, so one number gives both sides. In the compact form the page icons
    // fill their buttons, 28 in 28, while the other form leaves 2 pixels, 38 in 40.
    const struct {
        int compact;
        int pageSide;
        int pageIcon;
        int editSide;
        int editIcon;
    } forms[] = {{0, 40, 38, 32, 12}, {1, 28, 28, 22, 11}};
    for (const auto& form : forms) {
        Navigation navigation(true, form.compact);
        for (const char* name : {"previous_page_btn", "next_page_btn"}) {
            EXPECT_EQ(navigation.button(name)->size(), QSize(form.pageSide, form.pageSide)) << name;
            EXPECT_EQ(navigation.button(name)->iconSize(), QSize(form.pageIcon, form.pageIcon)) << name;
        }
        for (const char* name : {"add_page_btn", "delete_page_btn"}) {
            EXPECT_EQ(navigation.button(name)->size(), QSize(form.editSide, form.editSide)) << name;
            EXPECT_EQ(navigation.button(name)->iconSize(), QSize(form.editIcon, form.editIcon)) << name;
        }
    }
}

} // namespace
} // namespace Vostra::Gui
