// The strategy and scope boxes of the zoning panel: the question before a switch, the default
// populations of a switch to thresholds, the scope copied into the temporary zoning only, and
// the polygon page's buttons.

#include "ZoningPanelFixture.h"

#include "datamodelsupport/ReaderAtEachSignal.h"
#include "datamodelsupport/ServiceSession.h"
#include "gui/resources/ResourcePaths.h"
#include "liborvidqt/population/Population.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QTranslator>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vostra::Gui::ZoningTests {
namespace {

// The panel is built inside each test body and not here, because some tests need it without an
// experiment, without a login or anew in every round of a loop. Index 0 of the strategy box stands
// for thresholds and index 1 for polygons.
class ZoningStrategyTest : public ::testing::Test {
protected:
    // GoogleTest constructs a new fixture for every test, so a login made in one test does not
    // carry over through this member. As a fixture member it also outlives the panel that a test
    // body declares.
    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
};

// The parts of a population that a switch of strategy has to set. Zones are compared as a vector,
// so {1, 3} and {3, 1} count as different.
struct PopulationShape {
    QString name;
    QColor color;
    std::vector<std::size_t> zones;
    friend bool operator==(const PopulationShape& a, const PopulationShape& b)
    {
        return a.name == b.name && a.color == b.color && a.zones == b.zones;
    }
};

// Copies the populations out in index order, so a comparison with an expected list checks their
// order as well as their contents.
std::vector<PopulationShape> populationsOf(const ExperimentDataSet& dataSet)
{
    std::vector<PopulationShape> shapes;
    for (std::size_t p = 0; p < dataSet.populationCount(); ++p) {
        const auto& population = dataSet.population(LibOrvidQt::Population::Index(p));
        shapes.push_back({population.name, population.color, population.zones});
    }
    return shapes;
}

TEST_F(ZoningStrategyTest, NoOrClosingTheQuestionKeepsEverything)
{
    session.loginWithAllPermissions(L"admin");
    // "Cancel" is no button here. It selects the branch that closes the pop-up and names the round
    // in a failure message. Each round builds its own panel, so the second does not start from
    // what the first left.
    for (const char* answer : {"No", "Cancel"}) {
        ZoningPanel zoning;
        // Taken before the box moves, so that the comparison at the end shows that a refused
        // switch adds no entry.
        const auto entries = zoning.entries();
        QString shown;
        if (std::string(answer) == "No") {
            answerNextPopUp(shown, QString::fromLatin1(answer));
        } else {
            // No Cancel button: the pop-up is closed instead.
            TestSupport::whenModalOpens([](QWidget* modal) { modal->close(); });
        }
        // The reply has to be arranged before this line: the checks follow directly after it,
        // which leaves no later moment to answer a modal question.
        zoning.strategy->setCurrentIndex(1);
        EXPECT_EQ(zoning.strategy->currentIndex(), 0) << answer;
        EXPECT_FALSE(Zoning::isPolygons(zoning.current())) << answer;
        EXPECT_EQ(zoning.entries(), entries) << answer;
    }
}

TEST_F(ZoningStrategyTest, SwitchingBuildsTheDefaultPopulationsOrNone)
{
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    // The scope shown (temporary zoning only, as nothing else differs) is the one kept.
    zoning.scope->setCurrentIndex(1);
    // Gives the switch something to remove. Without an earlier population the count of 0 below
    // would hold even if the switch left the populations alone.
    zoning.dataSet.experiment().population(zoning.dataSet.addPopulation()).name = QStringLiteral("earlier");
    // Both spies exist before the first switch and stay through the second, which is why their
    // counts end at 2 and not 1.
    QSignalSpy switched(zoning.panel, &ZoningWidget::zoningSwitched);
    QSignalSpy finished(zoning.panel, &ZoningWidget::heavyProcessingFinished);

    zoning.chooseStrategy(1, QStringLiteral("Yes"));
    EXPECT_TRUE(Zoning::isPolygons(zoning.current()));
    EXPECT_TRUE(Zoning::isPolygons(zoning.temporary()));
    EXPECT_EQ(zoning.dataSet.populationCount(), 0u);
    EXPECT_FALSE(Zoning::areValuesLockedTogether(zoning.temporary()));
    EXPECT_EQ(zoning.scope->currentIndex(), 1);
    EXPECT_EQ(zoning.entries().back(), L"Experiment zoning has switched to Polygons.");
    EXPECT_EQ(zoning.panel->getCurrentColorMode(), LibOrvidQt::PopulationSelectionColors);
    EXPECT_EQ(zoning.thresholds->isVisible(), false);
    EXPECT_TRUE(zoning.polygons->isVisible());

    // Read after the switch to polygons, so the later "+ 1" covers the switch back alone.
    const auto entriesBefore = zoning.entries().size();
    zoning.chooseStrategy(0, QStringLiteral("Yes"));
    EXPECT_FALSE(Zoning::isPolygons(zoning.current()));
    // Three channels, each above or below its threshold, give eight zones numbered 0 to 7, where
    // blue adds 1, green 2 and red 4. Each default population holds the zones with its own bit
    // set: zone 5 is 4 + 1, so it is in red and blue but not in green, and zone 0 is in none. The
    // colours come from channels 0, 2 and 4.
    const std::vector<PopulationShape> expected{
        {QStringLiteral("Blue Channel"), zoning.dataSet.channelColor(0), {1, 3, 5, 7}},
        {QStringLiteral("Green Channel"), zoning.dataSet.channelColor(2), {2, 3, 6, 7}},
        {QStringLiteral("Red Channel"), zoning.dataSet.channelColor(4), {4, 5, 6, 7}}};
    EXPECT_TRUE(populationsOf(zoning.dataSet) == expected);
    // One entry per switch: the zoning changes of the switch do not re-enter the handlers.
    EXPECT_EQ(zoning.entries().size(), entriesBefore + 1);
    EXPECT_EQ(zoning.entries().back(),
              L"Experiment zoning has switched to Threholds. Default thresholds computed and applied.");
    EXPECT_EQ(zoning.strategy->currentIndex(), 0);
    EXPECT_EQ(switched.count(), 2);
    EXPECT_EQ(finished.count(), 2);
}

// A plot that redraws at the data set's signals during the switch to thresholds, reading on a
// pool thread when it gets the read lock, never finds a default population before its name,
// colour and zones are written.
TEST_F(ZoningStrategyTest, APlotRedrawingDuringTheSwitchToThresholdsFindsTheDefaultPopulationsWhole)
{
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    zoning.chooseStrategy(1, QStringLiteral("Yes"));
    ASSERT_TRUE(Zoning::isPolygons(zoning.current()));

    // Created after the switch to polygons, so it watches only the switch back to thresholds,
    // where the default populations are written.
    TestSupport::ReaderAtEachSignal reader(zoning.dataSet, TestSupport::unnamedPopulations);
    zoning.chooseStrategy(0, QStringLiteral("Yes"));
    ASSERT_EQ(zoning.dataSet.populationCount(), 3u);
    EXPECT_EQ(reader.faults(), std::vector<std::string>());
    // An empty list of faults would also result from a reader that never got to look, so at least
    // one look is required.
    EXPECT_GT(reader.looks(), 0);
}

TEST_F(ZoningStrategyTest, WithoutAUserTheSwitchAsksNothingAndKeepsTheZoningAndPopulations)
{
    // Nobody is logged in: the records grant no permission, so no switch is even asked for.
    ZoningPanel zoning;
    zoning.dataSet.experiment().population(zoning.dataSet.addPopulation()).name = QStringLiteral("kept");
    // Exactly one outcome is awaited: a modal opens and sets the first flag, or the second
    // callback reports that none came. Without the second flag the test could not tell "no
    // question" from "no question yet". A modal that does open is closed, so that it cannot block
    // the run.
    bool asked = false;
    bool quiet = false;
    TestSupport::whenModalOpens(
        [&asked](QWidget* modal) {
            asked = true;
            modal->close();
        },
        200, [&quiet] { quiet = true; });
    zoning.strategy->setCurrentIndex(1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return asked || quiet; }));
    EXPECT_FALSE(asked);
    EXPECT_FALSE(Zoning::isPolygons(zoning.current()));
    EXPECT_FALSE(Zoning::isPolygons(zoning.temporary()));
    // Stops the test here if the count differs, because the next line reads index 0 and needs a
    // population there.
    ASSERT_EQ(zoning.dataSet.populationCount(), 1u);
    EXPECT_EQ(zoning.dataSet.population(LibOrvidQt::Population::Index(0)).name, QStringLiteral("kept"));
    EXPECT_EQ(zoning.strategy->currentIndex(), 0);
}

TEST_F(ZoningStrategyTest, TheCommonScopeTakesTheFirstChamberInTheTemporaryZoningOnly)
{
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    // Individual thresholds come first, so that the chambers can differ and the return to the
    // common scope has something to level.
    zoning.scope->setCurrentIndex(1);
    Zoning::applyThresholdChange(zoning.dataSet.experiment().temporaryZoning(),
                                 LibOrvidQt::ThresholdChange(0, LibOrvid::Index(1), 4444));
    // Brings 4444 for chamber 1 into the current zoning. The last threshold check depends on it,
    // since it shows that the change of scope leaves that value alone.
    zoning.thresholdButton(QStringLiteral("Apply"))->click();
    // Left unapplied on purpose. Chamber 0 now holds 1500 in the temporary zoning while chamber 1
    // holds 4444; the common scope then writes 1500 to chambers 0, 1 and 2 there, and the current
    // zoning still has 4444 for chamber 1.
    Zoning::applyThresholdChange(zoning.dataSet.experiment().temporaryZoning(),
                                 LibOrvidQt::ThresholdChange(0, LibOrvid::Index(0), 1500));
    zoning.scope->setCurrentIndex(0);
    for (std::size_t chamber = 0; chamber < 3; ++chamber) {
        EXPECT_EQ(thresholdOf(zoning.temporary(), 0, chamber), 1500u) << chamber;
    }
    EXPECT_EQ(thresholdOf(zoning.current(), 0, 1), 4444u);
    EXPECT_EQ(zoning.entries().back(), L"Zoning scope changed to: Common for all chambers");
}

TEST_F(ZoningStrategyTest, WithoutAnExperimentBothBoxesGoBack)
{
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning(false);
    for (QComboBox* box : {zoning.strategy, zoning.scope}) {
        // Starts empty in each round, so a text in it proves that this box, and not the one
        // before, raised a pop-up.
        QString shown;
        answerNextPopUp(shown);
        box->setCurrentIndex(1);
        EXPECT_FALSE(shown.isEmpty()) << box->objectName().toStdString();
        EXPECT_EQ(box->currentIndex(), 0) << box->objectName().toStdString();
    }
}

TEST_F(ZoningStrategyTest, ThePolygonPageAppliesAndOffersCancelByPermission)
{
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    // The polygon strategy must be active before the reference form of boost::get is used below,
    // which throws when the zoning holds another alternative.
    zoning.chooseStrategy(1, QStringLiteral("Yes"));
    auto* autocreation = zoning.polygons->findChild<QCheckBox*>();
    EXPECT_TRUE(zoning.panel->isPopulationAutocreationActivated());
    autocreation->setChecked(false);
    EXPECT_FALSE(zoning.panel->isPopulationAutocreationActivated());
    autocreation->setChecked(true);
    EXPECT_TRUE(zoning.panel->isPopulationAutocreationActivated());

    QSignalSpy removed(zoning.panel, &ZoningWidget::removeCurrentPolygons);
    zoning.polygonButton(QStringLiteral("Remove"))->click();
    EXPECT_EQ(removed.count(), 1);

    // Writes to the temporary zoning alone. That makes it differ from the current one, and this
    // difference is what enables Apply; after the click the two agree again and both buttons go
    // grey.
    boost::get<Zoning::Polygons>(zoning.dataSet.experiment().temporaryZoning())
        .addZone(0, 2, QPolygonF({{0, 0}, {5000, 0}, {0, 5000}}));
    EXPECT_TRUE(zoning.polygonButton(QStringLiteral("Apply"))->isEnabled());
    zoning.polygonButton(QStringLiteral("Apply"))->click();
    EXPECT_EQ(zoning.entries().back(), L"The user applied the changes on the polygons configuration");
    EXPECT_FALSE(zoning.polygonButton(QStringLiteral("Apply"))->isEnabled());
    EXPECT_FALSE(zoning.polygonButton(QStringLiteral("Cancel"))->isEnabled());

    // Without the permission a pending difference offers neither Apply nor Cancel.
    session.loginWithoutPermissions(L"reader");
    // The login changes first and the panel is told afterwards. The zone added next creates a new
    // difference, so the buttons stay grey for want of permission and not for want of a change.
    zoning.panel->setEditionEnabled(false);
    boost::get<Zoning::Polygons>(zoning.dataSet.experiment().temporaryZoning())
        .addZone(2, 4, QPolygonF({{0, 0}, {5000, 0}, {0, 5000}}));
    EXPECT_FALSE(zoning.polygonButton(QStringLiteral("Apply"))->isEnabled());
    EXPECT_FALSE(zoning.polygonButton(QStringLiteral("Cancel"))->isEnabled());
    EXPECT_FALSE(zoning.polygonButton(QStringLiteral("Remove"))->isEnabled());

    // Auto under polygons only checks its button (for a user who may analyse).
    session.loginWithAllPermissions(L"admin");
    const auto entries = zoning.entries().size();
    // Enabled by hand, because click() on a disabled button does nothing and the checks below
    // would then say nothing about Auto.
    zoning.thresholds->findChild<QPushButton*>(QStringLiteral("AutoButton"))->setEnabled(true);
    zoning.thresholds->findChild<QPushButton*>(QStringLiteral("AutoButton"))->click();
    EXPECT_TRUE(zoning.thresholds->findChild<QPushButton*>(QStringLiteral("AutoButton"))->isChecked());
    EXPECT_EQ(zoning.entries().size(), entries);
    EXPECT_TRUE(Zoning::isPolygons(zoning.current()));
}

} // namespace
} // namespace Vostra::Gui::ZoningTests

namespace Vostra::Gui::ZoningTests {
namespace {

TEST(ZoningCatalogueTest, TheBoxesAndTitlesShowTheCatalogueTexts)
{
    QTranslator catalogue;
    // Without the catalogue the comparisons below would be meaningless, so the test ends here if
    // it does not load.
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    QCoreApplication::installTranslator(&catalogue);
    // Built while the translator is installed, since the expected texts are the ones looked up
    // during construction. The translator is taken out again before the checks.
    ZoningPanel zoning;
    QCoreApplication::removeTranslator(&catalogue);
    EXPECT_EQ(zoning.strategy->itemText(0), QStringLiteral("Lines"));
    EXPECT_EQ(zoning.scope->itemText(0), QStringLiteral("Common for all chambers"));
    EXPECT_EQ(zoning.scope->itemText(1), QStringLiteral("Individual per chamber"));
    QStringList titles;
    // The search goes through nested boxes too. Further titles are allowed; the four listed ones
    // must be among those found.
    for (auto* box : zoning.panel->findChildren<QGroupBox*>()) {
        titles << box->title();
    }
    for (const char* title : {"Thresholding Mode", "Fluorescence Thresholds", "Color View", "Polygon Edition"}) {
        EXPECT_TRUE(titles.contains(QString::fromLatin1(title))) << title;
    }
}

} // namespace
} // namespace Vostra::Gui::ZoningTests
