// The compensation pop-up: the chamber table and its check of the chosen controls, the
// threshold page with its automatic thresholds, fields and lines, and the matrix the pop-up
// hands back.

#include "CompensationFixture.h"

#include "screens/compensation/CompensationChamberSelection.h"
#include "screens/compensation/CompensationComputationWidget.h"
#include "screens/compensation/CompensationThresholdSelectionWidget.h"

#include "liborvidqt/pipeline/AutomaticThresholds.h"
#include "libutils/RuntimeError.h"
#include "visualization/dotplots/ManualDotplot1d.h"
#include "zoningeditor/PlotItemThreshold.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace Vostra::Gui::CompensationTests {
namespace {

using Visualization::Dotplots::ManualDotplot1d;

// These texts are matched with contains(), because answerNextPopUp joins the texts of all the
// pop-up's labels into one string. They have to follow the wording that the installed catalogue
// gives.
const QString incompleteQuestion =
    QStringLiteral("You're about to perform an incomplete compensation, do you want to continue?");
const QString tooFewControls =
    QStringLiteral("Please assign a sample for each positive control type (negative control is optional)");
const QString sameChamberTwice = QStringLiteral("The same chamber should not be selected for 2 different controls.");

// The pop-up's content over the fixture's experiment, shown as in the pop-up, with the input
// it fills.
struct ComputationPage {
    // The channel list goes into the experiment by move, so the body reads the ids back from the
    // data set. The widget receives pointers to the data set, the input and the window, all
    // members of this object, so a page has to stay where it was built while its widget is in use.
    explicit ComputationPage(std::vector<std::size_t> channels = {0, 1, 2}) : experiment(std::move(channels))
    {
        input.channels = experiment.dataSet.channelIds();
        widget = new CompensationComputationWidget(&experiment.dataSet, &input, &experiment.window);
        widget->resize(1280, 768);
        widget->show();
    }

    CompensationChamberSelection* chambers() const { return widget->chamberSelection(); }
    CompensationThresholdSelectionWidget* thresholds() const { return widget->thresholdSelection(); }
    // Box ids run like the table columns: 1 is the negative control, and id p + 2 is the positive
    // control of the channel at position p. So box(3, 4) is chamber 3 as control of the third
    // channel.
    QAbstractButton* box(std::size_t chamber, int id) const { return chambers()->boxesOf(Index(chamber))->button(id); }
    // Gives the ids as a set, so the order in which the button group lists its boxes doesn't
    // matter. A chamber with nothing ticked gives an empty set.
    std::set<int> ticked(std::size_t chamber) const
    {
        std::set<int> ids;
        for (auto* button : chambers()->boxesOf(Index(chamber))->buttons()) {
            if (button->isChecked()) {
                ids.insert(chambers()->boxesOf(Index(chamber))->id(button));
            }
        }
        return ids;
    }
    // Returns void because FAIL() expands to a plain return. It ends this helper only, so a test
    // goes on to its next check after a missing button.
    void clickNext() const
    {
        for (auto* button : chambers()->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Next")) {
                button->click();
                return;
            }
        }
        FAIL() << "no Next button";
    }
    // Next, reporting the texts of any pop-up it opens (closed at once); none expected.
    QString clickNextExpectingNoPopUp() const
    {
        QString shown;
        // Armed before the click: a modal pop-up would hold up clickNext() until something closes
        // it.
        closeAnyPopUp(shown);
        clickNext();
        // Outlasts the 150 ms default of closeAnyPopUp, so the watcher has run out before this
        // returns. Otherwise it could catch a pop-up of a later step and write to `shown`, a local
        // that is gone by then.
        QTest::qWait(200);
        return shown;
    }
    QString columnHeader(int column) const { return chambers()->table()->horizontalHeaderItem(column)->text(); }

    // Has to be built before the constructor body runs, which takes the channel ids, the data set
    // and the window from it.
    ControlExperiment experiment;
    LibOrvidQt::CompensationComputationInput input;
    CompensationComputationWidget* widget;
};

// The position of the "P" in a chamber's label picks the box: NPN has it at 1, which ticks box 3.
// NNN ticks box 1, and UUU ticks none.
TEST(CompensationChamberSelection, LabelsTickTheirControlColumnsUnderTheChannelHeaders)
{
    ComputationPage page;
    // NNN, PNN, NPN, NNP, UUU.
    EXPECT_EQ(page.ticked(0), (std::set<int>{1}));
    EXPECT_EQ(page.ticked(1), (std::set<int>{2}));
    EXPECT_EQ(page.ticked(2), (std::set<int>{3}));
    EXPECT_EQ(page.ticked(3), (std::set<int>{4}));
    EXPECT_EQ(page.ticked(4), (std::set<int>{}));
    auto* table = page.chambers()->table();
    // Five columns are the label, the negative control and three channels; five rows are the three
    // positive controls, the negative one and the unknown. These are assertions because the loops
    // below dereference the header items and cell widgets by these counts.
    ASSERT_EQ(table->columnCount(), 5);
    ASSERT_EQ(table->rowCount(), 5);
    const QStringList headers{"Types", "NNN", "Blue", "Teal", "Green"};
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(page.columnHeader(column), headers[column]);
    }
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(table->verticalHeaderItem(row)->text(),
                  LibOrvidQt::Data::chamberDisplayName(&page.experiment.dataSet, Index(row)));
        EXPECT_EQ(qobject_cast<QLabel*>(table->cellWidget(row, 0))->text(),
                  page.experiment.dataSet.sampleTypeCodes(Index(row)));
    }
    // Pins one name literally, since the loop above only compares the headers with the function
    // that makes the display names.
    EXPECT_EQ(table->verticalHeaderItem(1)->text(), QStringLiteral("C1-A2_S1"));
}

TEST(CompensationChamberSelection, APooledRowGivesARowToEachOfItsChambers)
{
    ControlExperiment experiment;
    // Pools two chambers that aren't neighbours; the table must still have five rows, one for each
    // chamber and none for the pool.
    experiment.dataSet.createPooling({Index(1), Index(3)});
    LibOrvidQt::CompensationComputationInput input;
    input.channels = experiment.dataSet.channelIds();
    // Lives on the stack without a parent, and after the experiment and the input it points to, so
    // it is destroyed before them.
    CompensationComputationWidget widget(&experiment.dataSet, &input, nullptr);
    auto* table = widget.chamberSelection()->table();
    ASSERT_EQ(table->rowCount(), 5);
    QStringList names;
    for (int row = 0; row < 5; ++row) {
        names << table->verticalHeaderItem(row)->text();
        ASSERT_NE(widget.chamberSelection()->boxesOf(Index(row)), nullptr);
    }
    // Looks the names up in any order: which row a pooled chamber lands in is left open here.
    for (std::size_t chamber = 0; chamber < 5; ++chamber) {
        EXPECT_TRUE(names.contains(LibOrvidQt::Data::chamberDisplayName(&experiment.dataSet, Index(chamber))));
    }
}

TEST(CompensationChamberSelection, EveryPositiveControlWithoutNegativeControlGoesOnWithoutQuestion)
{
    ComputationPage page;
    // The NNN label has already ticked this box, so the click unticks it and leaves the experiment
    // without a negative control.
    page.box(0, 1)->click();
    EXPECT_EQ(page.clickNextExpectingNoPopUp(), QString());
    EXPECT_EQ(page.widget->currentWidget(), page.thresholds());
    EXPECT_TRUE(page.input.ntcChambers.empty());
    EXPECT_TRUE(page.input.channelsWithoutControl.empty());
    using Controls = std::map<std::size_t, std::vector<Index>>;
    // Keyed by channel: the control of channel k is chamber k + 1, as chamber 0 is the negative
    // control.
    EXPECT_EQ(page.input.controlChambers, (Controls{{0, {Index(1)}}, {1, {Index(2)}}, {2, {Index(3)}}}));
}

TEST(CompensationChamberSelection, ChoicesThatMakeNoCalibrationKeepTheTable)
{
    // Clicks toggle what the labels have ticked. {3, 4} takes the control from the third channel,
    // leaving two of three, which is a question the user may accept. One or none left is refused
    // outright. {4, 2} and {4, 1} tick the unknown chamber as first positive and as negative
    // control; the three channels keep their controls, so only the double use can stop it.
    const struct {
        const char* name;
        // Boxes clicked before Next, as (chamber, box id).
        std::vector<std::pair<std::size_t, int>> clicks;
        // An empty answer closes the pop-up without a button, which must count as "No".
        QString answer;
        QString message;
        bool thresholdPage;
    } cases[] = {
        {"two of three, No", {{3, 4}}, QStringLiteral("No"), incompleteQuestion, false},
        {"two of three, closed", {{3, 4}}, QString(), incompleteQuestion, false},
        {"two of three, Yes", {{3, 4}}, QStringLiteral("Yes"), incompleteQuestion, true},
        {"one of three", {{2, 3}, {3, 4}}, QStringLiteral("OK"), tooFewControls, false},
        {"none of three", {{1, 2}, {2, 3}, {3, 4}}, QStringLiteral("OK"), tooFewControls, false},
        {"one chamber in two controls", {{4, 2}, {4, 1}}, QStringLiteral("OK"), sameChamberTwice, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page for each case, so that the clicks of one don't carry over into the next.
        ComputationPage page;
        for (const auto& [chamber, box] : c.clicks) {
            page.box(chamber, box)->click();
        }
        QString shown;
        answerNextPopUp(shown, c.answer);
        page.clickNext();
        EXPECT_TRUE(shown.contains(c.message)) << shown.toStdString();
        // Compares two booleans, so a case that must stay on the table fails if the threshold page
        // comes up, and the other way round.
        EXPECT_EQ(page.widget->currentWidget() == page.thresholds(), c.thresholdPage);
    }
}

TEST(CompensationChamberSelection, OneChannelMakesNoCalibration)
{
    // The only channel has id 2 but position 0, so its box is 2: box ids follow the position, not
    // the channel id. Its one control is present, yet a single control is too few.
    ComputationPage page({2});
    EXPECT_EQ(page.ticked(1), (std::set<int>{2}));
    QString shown;
    answerNextPopUp(shown);
    page.clickNext();
    EXPECT_TRUE(shown.contains(tooFewControls)) << shown.toStdString();
    EXPECT_EQ(page.widget->currentWidget(), page.chambers());
}

TEST(CompensationChamberSelection, AfterUntickingTheSecondBoxEachChamberIsHeldOnce)
{
    ComputationPage page;
    // Chamber 1 is already ticked as the first channel's control, so this makes it a control of
    // the second channel too.
    page.box(1, 3)->click();
    QString shown;
    answerNextPopUp(shown);
    page.clickNext();
    EXPECT_TRUE(shown.contains(sameChamberTwice));
    EXPECT_EQ(page.widget->currentWidget(), page.chambers());

    page.box(1, 3)->click();
    EXPECT_EQ(page.clickNextExpectingNoPopUp(), QString());
    ASSERT_EQ(page.widget->currentWidget(), page.thresholds());
    // Collected into a vector rather than a set, so that a chamber left over from the refused
    // attempt would show up twice. The negative control comes first, then the map gives the
    // channels in ascending order, hence 0, 1, 2, 3.
    std::vector<Index> held = page.input.ntcChambers;
    for (const auto& [channel, chambers] : page.input.controlChambers) {
        held.insert(held.end(), chambers.begin(), chambers.end());
    }
    EXPECT_EQ(held, (std::vector<Index>{Index(0), Index(1), Index(2), Index(3)}));
}

TEST(CompensationThresholdSelection, ThresholdsStartAtTheAutomaticOnesOfThePositiveControls)
{
    ComputationPage page;
    // Unticks the NNP chamber, so channel 2 goes on without a control and the incomplete question
    // has to be answered with "Yes".
    page.box(3, 4)->click();
    QString shown;
    answerNextPopUp(shown, QStringLiteral("Yes"));
    page.clickNext();
    ASSERT_EQ(page.widget->currentWidget(), page.thresholds());
    const auto& pipelines = page.experiment.dataSet.pipelines();
    // The expected values come from the same function, given only the channel's own control:
    // chamber 1 for channel 0, chamber 2 for channel 1. Channel 2 has no control and gets 0.
    const std::map<std::size_t, std::size_t> expected{{0, LibOrvidQt::computeAutomaticThreshold(pipelines, 0, std::vector<std::size_t>{1})},
                                                      {1, LibOrvidQt::computeAutomaticThreshold(pipelines, 1, std::vector<std::size_t>{2})},
                                                      {2, 0}};
    // Keeps the comparisons below from passing on a trivial value, such as 0 for all channels.
    EXPECT_GT(expected.at(0), 2000u);
    EXPECT_LT(expected.at(0), 7000u);
    for (const auto& [channel, threshold] : expected) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(page.input.thresholds.at(channel), threshold);
        EXPECT_EQ(page.thresholds()->thresholdField(channel)->text(), QString::number(threshold));
        auto* plot = page.thresholds()->plots().at(static_cast<int>(channel));
        EXPECT_EQ(plot->yChannel(), channel);
        EXPECT_EQ(plot->thresholdItem()->value(), static_cast<double>(threshold));
        // The reference value starts equal to the line's value. It keeps the automatic threshold
        // when the line is moved later.
        EXPECT_EQ(plot->thresholdItem()->referenceValue(), static_cast<double>(threshold));
    }
    const auto selection = [&](int position) { return page.thresholds()->plots().at(position)->selection(); };
    EXPECT_EQ(selection(0), std::vector<Index>{Index(1)});
    EXPECT_EQ(selection(1), std::vector<Index>{Index(2)});
    EXPECT_TRUE(selection(2).empty());
    EXPECT_TRUE(page.thresholds()->plots().at(0)->isEnabled());
    // A channel without control keeps its plot and field, but both are disabled and the field is
    // read-only as well.
    EXPECT_FALSE(page.thresholds()->plots().at(2)->isEnabled());
    auto* withoutControl = page.thresholds()->thresholdField(2);
    EXPECT_TRUE(withoutControl->isReadOnly());
    EXPECT_FALSE(withoutControl->isEnabled());
    EXPECT_FALSE(page.thresholds()->thresholdField(0)->isReadOnly());
    EXPECT_EQ(page.input.channelsWithoutControl, std::vector<std::size_t>{2});
}

TEST(CompensationThresholdSelection, FieldsMoveTheLinesAndLinesWriteTheFields)
{
    ComputationPage page;
    EXPECT_EQ(page.clickNextExpectingNoPopUp(), QString());
    ASSERT_EQ(page.widget->currentWidget(), page.thresholds());
    auto* plot = page.thresholds()->plots().at(1);
    auto* field = page.thresholds()->thresholdField(1);
    const double automatic = plot->thresholdItem()->referenceValue();
    const auto otherLine = page.thresholds()->plots().at(0)->thresholdItem()->value();

    field->clear();
    // Typed key by key, as a user would; the line and the input must follow the field without
    // Enter or a change of focus.
    QTest::keyClicks(field, QStringLiteral("1234"));
    EXPECT_EQ(plot->thresholdItem()->value(), 1234.0);
    EXPECT_EQ(plot->thresholdItem()->referenceValue(), automatic);
    EXPECT_EQ(page.input.thresholds.at(1), 1234u);
    EXPECT_EQ(page.thresholds()->plots().at(0)->thresholdItem()->value(), otherLine);
    field->clear();
    QTest::keyClicks(field, QStringLiteral("5"));
    // Empties the field by key, because QLineEdit emits textEdited for typed changes but not for
    // clear(). An empty field counts as threshold 0.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(page.input.thresholds.at(1), 0u);

    // The dragged position is rounded to a whole number, halves upwards, and never falls below 0:
    // 1234.5 gives 1235, 1234.4 gives 1234, and -35 gives 0. -0.4 must read "0", not "-0".
    const struct {
        double dragged;
        QString shown;
    } drags[] = {{1234.5, "1235"}, {1234.4, "1234"}, {-35.0, "0"}, {-0.4, "0"}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.dragged);
        plot->thresholdItem()->setValue(drag.dragged);
        // Emitted by hand, since setValue() moves the line without a mouse drag that could end.
        emit plot->itemDoneBeingMoved({plot->thresholdItem()});
        EXPECT_EQ(field->text(), drag.shown);
        EXPECT_EQ(page.input.thresholds.at(1), drag.shown.toULongLong());
    }
}

// The grid cell (row, column, row span, column span) of each channel's box, then of the button.
std::vector<std::array<int, 4>> gridCells(const CompensationThresholdSelectionWidget& page)
{
    std::vector<std::array<int, 4>> cells;
    const auto cellOf = [&](QWidget* widget) {
        std::array<int, 4> cell{};
        // indexOf() gives -1 for a widget outside the grid, which leaves the cell all zeros. No
        // expected cell has a span of 0, so a missing widget can't match.
        page.grid()->getItemPosition(page.grid()->indexOf(widget), &cell[0], &cell[1], &cell[2], &cell[3]);
        return cell;
    };
    for (auto* plot : page.plots()) {
        // The grid holds the group box around the plot, not the plot itself.
        cells.push_back(cellOf(plot->parentWidget()));
    }
    cells.push_back(cellOf(page.computeButton()));
    return cells;
}

TEST(CompensationThresholdSelection, BoxesAndButtonArePlacedByTheChannelCount)
{
    using Cells = std::vector<std::array<int, 4>>;
    // Up to three channels, the boxes fill rows of two; four channels make rows of three, and six
    // make rows of four. With six, the boxes take columns 0 to 3 of row 0 and 0 to 1 of row 1, so
    // the button starts at column 2 and spans two.
    const struct {
        std::vector<std::size_t> channels;
        Cells cells;
    } layouts[] = {
        {{0}, Cells{{0, 0, 1, 1}, {1, 1, 1, 1}}},
        {{0, 1}, Cells{{0, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}}},
        {{0, 1, 2}, Cells{{0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}}},
        {{0, 1, 2, 3}, Cells{{0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}, {1, 0, 1, 1}, {1, 2, 1, 2}}},
        {{0, 1, 2, 3, 4, 5},
         Cells{{0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}, {0, 3, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {1, 2, 1, 2}}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.channels.size());
        // Next isn't clicked: the boxes are placed when the widget is built, whatever controls are
        // chosen. With one channel, Next would be refused anyway.
        const ComputationPage page(layout.channels);
        EXPECT_EQ(gridCells(*page.thresholds()), layout.cells);
        const auto* box = qobject_cast<QGroupBox*>(page.thresholds()->plots().back()->parentWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), page.experiment.dataSet.channelName(layout.channels.back()));
    }
}

// Runs the pop-up over the fixture's window; `onOpen` acts on its content once it shows.
LibOrvid::Compensation runPopUp(ControlExperiment& experiment,
                                const std::function<void(CompensationComputationWidget*)>& onOpen)
{
    // Armed first, because the call below returns only once the pop-up has closed. For the same
    // reason the lambda may hold `onOpen` by reference.
    TestSupport::whenModalOpens([&](QWidget* modal) {
        auto* content = modal->findChild<CompensationComputationWidget*>();
        ASSERT_NE(content, nullptr);
        onOpen(content);
    });
    return computeCompensationInPopUp(&experiment.dataSet, &experiment.window);
}

// Relies on the labels having ticked a full set of controls, so that Next opens no question on top
// of the pop-up.
void nextThenCompute(CompensationComputationWidget* content)
{
    for (auto* button : content->chamberSelection()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Next")) {
            button->click();
        }
    }
    ASSERT_EQ(content->currentWidget(), content->thresholdSelection());
    content->thresholdSelection()->computeButton()->click();
}

TEST(ComputeCompensationInPopUp, ComputeGivesTheDataModelsMatrixOfTheChosenControls)
{
    ControlExperiment experiment;
    const auto compensation = runPopUp(experiment, nextThenCompute);

    const auto& pipelines = experiment.dataSet.pipelines();
    LibOrvidQt::CompensationComputationInput input;
    // The same choice written out by hand: chamber 0 is the negative control and chamber k + 1 the
    // control of channel k, with the automatic thresholds left untouched.
    input.channels = {0, 1, 2};
    input.ntcChambers = {Index(0)};
    input.controlChambers = {{0, {Index(1)}}, {1, {Index(2)}}, {2, {Index(3)}}};
    for (const auto channel : input.channels) {
        input.thresholds[channel] =
            LibOrvidQt::computeAutomaticThreshold(pipelines, channel, std::vector<std::size_t>{channel + 1});
    }
    EXPECT_EQ(compensation, LibOrvidQt::CompensationComputer(&pipelines, input).compute());
    // The first index is the channel that receives the signal, the second the one it comes from.
    // The fixture spills 20 % of channel 0 into channel 1, so (1, 0) is near 0.2 and the reverse
    // (0, 1) near 0.
    EXPECT_NEAR(compensation.coefficient(1, 0), 0.2, 0.01);
    EXPECT_NEAR(compensation.coefficient(0, 1), 0.0, 0.01);
    EXPECT_NEAR(compensation.translation(0), 1000.0, 10.0);
}

TEST(ComputeCompensationInPopUp, ClosingThePopUpGivesTheIdentity)
{
    // Four channels instead of the default three, to show that the identity takes its size from
    // the experiment.
    ControlExperiment experiment({0, 1, 2, 3});
    const auto compensation = runPopUp(experiment, [](CompensationComputationWidget* content) {
        // window() gives the top-level widget around the content, here the dialog itself.
        qobject_cast<QDialog*>(content->window())->reject();
    });
    EXPECT_EQ(compensation, LibOrvid::Compensation(4));
}

TEST(ComputeCompensationInPopUp, AFailingComputationReachesTheCallerAsRuntimeError)
{
    ControlExperiment experiment;
    try {
        // The computation fails inside the click on the button, while the pop-up is still running;
        // the error has to come out of runPopUp for the catch below to see it.
        runPopUp(experiment, [](CompensationComputationWidget* content) {
            for (auto* button : content->chamberSelection()->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("Next")) {
                    button->click();
                }
            }
            // At 0 every droplet of the channel's control is positive: no negative droplets.
            auto* field = content->thresholdSelection()->thresholdField(0);
            // Cleared first, as typed keys would otherwise be added to the automatic threshold
            // already in the field.
            field->clear();
            QTest::keyClicks(field, QStringLiteral("0"));
            content->thresholdSelection()->computeButton()->click();
        });
        // Reached only if the pop-up returns a matrix; without it the test would pass when nothing
        // is thrown.
        FAIL() << "expected the computation to fail";
    } catch (const LibUtils::RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"Matrix is not invertible");
    }
}

} // namespace
} // namespace Vostra::Gui::CompensationTests
