// Typed, applied, cancelled and computed thresholds: what reaches the temporary and the current
// zoning, which entries the audit trail gets, and when Apply and Cancel are offered.

#include "ZoningPanelFixture.h"

#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/pipeline/AutomaticThresholds.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace Vostra::Gui::ZoningTests {
namespace {

// GoogleTest builds a new fixture for each test, so no login or session carries over. Each test
// logs in before it builds its ZoningPanel.
class ThresholdEditingTest : public ::testing::Test {
protected:
    // As a fixture member the session outlives the panel, which is a local of the test body and is
    // destroyed first.
    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
};

TEST_F(ThresholdEditingTest, ACommonValueGoesToEveryChamberOfTheTemporaryZoningOnly)
{
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    // Read before typing, as the reference for the current zoning. thresholdOf() takes a channel
    // number while type() takes a field position: Green is channel 2 but position 1.
    const std::size_t before = thresholdOf(zoning.current(), 0, 0);
    zoning.type(0, QStringLiteral("1234"));
    for (std::size_t chamber = 0; chamber < 3; ++chamber) {
        EXPECT_EQ(thresholdOf(zoning.temporary(), 0, chamber), 1234u) << chamber;
        EXPECT_EQ(thresholdOf(zoning.current(), 0, chamber), before) << chamber;
    }
    // The whole trail is compared, so this also shows that building the panel writes no entry, and
    // that one typed value gives one entry although three chambers changed.
    EXPECT_EQ(zoning.entries(), std::vector<std::wstring>{L"Set Blue threshold value to 1234 RFU"});
    EXPECT_TRUE(zoning.thresholdButton(QStringLiteral("Apply"))->isEnabled());
    EXPECT_TRUE(zoning.thresholdButton(QStringLiteral("Cancel"))->isEnabled());

    // Green's applied value typed again: another entry, and nothing differs in Green; Blue
    // still does, so both buttons stay.
    zoning.type(1, QString::number(thresholdOf(zoning.current(), 2, 0)));
    EXPECT_EQ(zoning.entries().size(), 2u);
    EXPECT_TRUE(zoning.thresholdButton(QStringLiteral("Apply"))->isEnabled());
}

// The audit trail counts commits, while the buttons depend on whether the two zonings differ.
// Typing the same value twice therefore gives two equal entries and still nothing to apply.
TEST_F(ThresholdEditingTest, TheValueShownTypedAgainIsAuditedAndLeavesNothingToApply)
{
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    const QString shown = zoning.field(2)->text();
    // An empty field would make the typed text and the expected messages below meaningless, so the
    // test stops here.
    ASSERT_FALSE(shown.isEmpty());
    zoning.type(2, shown);
    zoning.type(2, shown);
    EXPECT_EQ(zoning.entries(), (std::vector<std::wstring>{L"Set Red threshold value to " + shown.toStdWString() + L" RFU",
                                                           L"Set Red threshold value to " + shown.toStdWString() + L" RFU"}));
    EXPECT_FALSE(zoning.thresholdButton(QStringLiteral("Apply"))->isEnabled());
    EXPECT_FALSE(zoning.thresholdButton(QStringLiteral("Cancel"))->isEnabled());
}

TEST_F(ThresholdEditingTest, IndividualThresholdsOfTwoRowsShowNothingAndEditTheFirstChamber)
{
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    // Index 1 gives each chamber its own thresholds; the assertion after it makes sure the switch
    // took effect before rows are selected.
    zoning.scope->setCurrentIndex(1);
    ASSERT_FALSE(Zoning::areValuesLockedTogether(zoning.temporary()));
    // These are positions in the sorted table, not chamber numbers; chambersOf() below translates
    // them.
    const QList<LibOrvidQt::ExperimentMvc::SortedIndex> rows{LibOrvidQt::ExperimentMvc::SortedIndex(1),
                                                             LibOrvidQt::ExperimentMvc::SortedIndex(2)};
    // The data set receives the selection as sorted rows and the panel receives it as chambers, so
    // the test makes both calls itself.
    zoning.dataSet.onChamberSelectionChanged(rows);
    const auto chambers = zoning.dataSet.chambersOf(rows);
    zoning.panel->onChamberSelectionChanged({chambers.begin(), chambers.end()});
    for (std::size_t position = 0; position < 3; ++position) {
        EXPECT_TRUE(zoning.field(position)->text().isEmpty()) << position;
    }
    // Taken from the translated list, because the sort order decides which chamber stands in row
    // 1.
    const std::size_t first = chambers.front().chamberNumber();
    // Chamber 0 can stand for all three because the thresholds start out common. It is read before
    // the edit, so it holds the former value even if chamber 0 is the one edited.
    const std::size_t untouched = thresholdOf(zoning.temporary(), 2, 0);
    zoning.type(1, QStringLiteral("4321"));
    for (std::size_t chamber = 0; chamber < 3; ++chamber) {
        // With first equal to 1, the expected values for chambers 0, 1 and 2 are untouched, 4321
        // and untouched.
        EXPECT_EQ(thresholdOf(zoning.temporary(), 2, chamber), chamber == first ? 4321u : untouched) << chamber;
    }
    EXPECT_EQ(zoning.entries().back(), L"Set Green threshold value to 4321 RFU");

    // One row: its chamber's own thresholds are shown.
    zoning.panel->onChamberSelectionChanged({chambers.front()});
    EXPECT_EQ(zoning.field(1)->text(), QStringLiteral("4321"));
}

TEST_F(ThresholdEditingTest, ApplyMakesThePendingZoningCurrentInsideOneFreeze)
{
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    zoning.type(0, QStringLiteral("2500"));
    // Sets the mark without a click, so nothing is computed and 2500 stays pending. The test can
    // then see that Apply takes the mark off.
    zoning.thresholdButton(QStringLiteral("Auto"))->setChecked(true);
    // The spies are created after the typing, so they count only what Apply emits: one start
    // matched by one finish.
    QSignalSpy started(zoning.panel, &ZoningWidget::heavyProcessingStarted);
    QSignalSpy finished(zoning.panel, &ZoningWidget::heavyProcessingFinished);
    zoning.thresholdButton(QStringLiteral("Apply"))->click();
    // Chamber 2 samples the value typed once for all chambers; the comparison below covers the
    // rest of the zoning.
    EXPECT_EQ(thresholdOf(zoning.current(), 0, 2), 2500u);
    EXPECT_TRUE(Zoning::equals(zoning.current(), zoning.temporary()));
    EXPECT_EQ(zoning.entries().back(), L"The user applied the changes on the thresholds configuration");
    EXPECT_FALSE(zoning.thresholdButton(QStringLiteral("Apply"))->isEnabled());
    EXPECT_FALSE(zoning.thresholdButton(QStringLiteral("Cancel"))->isEnabled());
    EXPECT_FALSE(zoning.thresholdButton(QStringLiteral("Auto"))->isChecked());
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(ThresholdEditingTest, CancelShowsTheCurrentValuesAgainWithoutAFreeze)
{
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    // Kept before 7777 is typed, since the field must return to exactly this text.
    const QString applied = zoning.field(1)->text();
    zoning.type(1, QStringLiteral("7777"));
    QSignalSpy started(zoning.panel, &ZoningWidget::heavyProcessingStarted);
    zoning.thresholdButton(QStringLiteral("Cancel"))->click();
    EXPECT_EQ(zoning.field(1)->text(), applied);
    EXPECT_TRUE(Zoning::equals(zoning.current(), zoning.temporary()));
    EXPECT_EQ(zoning.entries().back(), L"The user cancelled the changes on the thresholds configuration");
    EXPECT_FALSE(zoning.thresholdButton(QStringLiteral("Cancel"))->isEnabled());
    EXPECT_EQ(started.count(), 0);
}

TEST_F(ThresholdEditingTest, AutoInstallsComputedThresholdsAndListsThemPerChannel)
{
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    // 50 lies below both droplet clusters. If Auto kept the pending value, the lower bound checked
    // in the loop would fail.
    zoning.type(0, QStringLiteral("50"));
    QSignalSpy finished(zoning.panel, &ZoningWidget::heavyProcessingFinished);
    zoning.thresholdButton(QStringLiteral("Auto"))->click();
    EXPECT_TRUE(zoning.thresholdButton(QStringLiteral("Auto"))->isChecked());
    // The count is read right after the click, without waiting, so the computation has to finish
    // inside the click.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(Zoning::equals(zoning.current(), zoning.temporary()));
    // The loop appends one line per channel in the order Blue, Green, Red. A Blue threshold of
    // 4500 would add "-Blue: 4500 RFU" on a new line.
    std::wstring expected = L"Automatic computing of the thresholds applied:";
    const struct {
        std::size_t channel;
        const wchar_t* name;
    } channels[] = {{0, L"Blue"}, {2, L"Green"}, {4, L"Red"}};
    for (std::size_t position = 0; position < 3; ++position) {
        const std::size_t value = thresholdOf(zoning.current(), channels[position].channel, 1);
        // The builder's clusters lie around 1000 and 8000 RFU, 100 RFU wide.
        EXPECT_GT(value, 1100u) << position;
        // The bounds come from the cluster figures: 1000 + 100 = 1100 and 8000 - 100 = 7900, so
        // the threshold must fall in the gap between them.
        EXPECT_LT(value, 7900u) << position;
        EXPECT_EQ(zoning.field(position)->text(), QString::number(value)) << position;
        expected += L"\n-" + std::wstring(channels[position].name) + L": " + std::to_wstring(value) + L" RFU";
    }
    EXPECT_EQ(zoning.entries().back(), expected);
}

// Auto installs, for every channel, the data model's automatic threshold over the droplets the
// pipelines hold: compensated, and without the excluded ones.
TEST_F(ThresholdEditingTest, AutoGivesEachChannelTheDataModelsThresholdOfTheSameDroplets)
{
    const struct {
        const char* name;
        // Runs on the data set after the panel exists and before Auto is clicked, so the change
        // has to reach the pipelines of a panel already built.
        std::function<void(ExperimentDataSet&)> prepare;
    } cases[] = {
        {"plain", [](ExperimentDataSet&) {}},
        {"compensation in force",
         [](ExperimentDataSet& dataSet) {
             dataSet.setCompensation(
                 LibOrvid::CompensationWithName{L"spill.zvm", LibOrvid::Compensation(std::vector<double>{
                                                                  1, 0.6, 0, 0, 1, 0, 0.3, 0, 1, 0, 0, 0})},
                 false);
         }},
        {"exclusion polygon",
         [](ExperimentDataSet& dataSet) {
             dataSet.setExlusionPolygons(LibOrvid::Index(0), {TestSupport::squarePolygon(0, 0, 10, 10)});
         }},
    };
    session.loginWithAllPermissions(L"admin");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel for each case keeps the compensation or exclusion polygon of one case out of
        // the next.
        ZoningPanel zoning;
        c.prepare(zoning.dataSet);
        zoning.type(0, QStringLiteral("50"));
        zoning.thresholdButton(QStringLiteral("Auto"))->click();
        for (const std::size_t channel : {0, 2, 4}) {
            // Computed from the same data set after the click. The one value per channel must then
            // be found in all three chambers.
            const std::size_t expected = LibOrvidQt::computeAutomaticThreshold(zoning.dataSet.pipelines(), channel);
            for (std::size_t chamber = 0; chamber < 3; ++chamber) {
                EXPECT_EQ(thresholdOf(zoning.current(), channel, chamber), expected) << channel << " " << chamber;
            }
        }
    }
}

TEST_F(ThresholdEditingTest, WithoutAnExperimentTheActionsShowTheMessageOnly)
{
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning(false);
    for (const char* button : {"Apply", "Cancel", "Auto"}) {
        // Declared inside the loop, so the text of an earlier pop-up cannot satisfy the check for
        // the next button.
        QString shown;
        // Armed before the click, because the pop-up opens while the handler runs and has to be
        // answered there.
        answerNextPopUp(shown);
        QSignalSpy started(zoning.panel, &ZoningWidget::heavyProcessingStarted);
        // Apply and Cancel are greyed with nothing to apply: the click reaches the handler anyway.
        emit zoning.thresholdButton(QString::fromLatin1(button))->clicked(false);
        EXPECT_FALSE(shown.isEmpty()) << button;
        EXPECT_EQ(started.count(), 0) << button;
    }
    // A value reaching the panel with every chamber gone (no field is left) writes nothing either.
    QString shown;
    answerNextPopUp(shown);
    // The slot is private, so it is called by name through the meta-object. The argument type must
    // be spelled "std::size_t" as in the slot's signature; otherwise invokeMethod() returns false
    // and the assertion stops the test.
    ASSERT_TRUE(QMetaObject::invokeMethod(zoning.thresholds, "onThresholdEditorValueUpdated", Q_ARG(std::size_t, 0),
                                          Q_ARG(std::size_t, 10)));
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(zoning.entries().empty());
}

TEST_F(ThresholdEditingTest, WithoutThePermissionNothingIsEditable)
{
    session.loginWithoutPermissions(L"reader");
    ZoningPanel zoning;
    zoning.panel->setEditionEnabled(false);
    for (const char* button : {"Auto", "Apply"}) {
        EXPECT_FALSE(zoning.thresholdButton(QString::fromLatin1(button))->isEnabled()) << button;
    }
    EXPECT_FALSE(zoning.polygonButton(QStringLiteral("Remove"))->isEnabled());
    EXPECT_FALSE(zoning.strategy->isEnabled());
    EXPECT_FALSE(zoning.scope->isEnabled());
    EXPECT_TRUE(zoning.field(0)->isReadOnly());

    const std::size_t before = thresholdOf(zoning.temporary(), 0, 0);
    // The field is read-only, so the editor's signal is emitted directly to check that the panel
    // behind it refuses the value too.
    emit zoning.thresholds->findChild<ThresholdEditor*>()->valueUpdated(0, 999);
    EXPECT_EQ(thresholdOf(zoning.temporary(), 0, 0), before);
    EXPECT_FALSE(zoning.thresholdButton(QStringLiteral("Apply"))->isEnabled());
}

} // namespace
} // namespace Vostra::Gui::ZoningTests
