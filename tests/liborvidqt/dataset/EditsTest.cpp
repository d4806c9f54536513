// Zoning, population, chamber, pooling, compensation and record edits of the data set.

#include "DataSetTestSupport.h"
#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"
#include "testsupport/LogCapture.h"

#include <QSignalSpy>

#include <gsl/narrow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vostra;
using namespace Vostra::DataSetTests;
using LibOrvidQt::Population::Index;
using LibOrvidQt::Zoning::Polygons;

namespace {

// Square zone k covers 100k .. 100k + 50 in channels 0 and 1.
QPolygonF squareZone(int k)
{
    const double low = 100.0 * k;
    // Gaps of 50 between the squares keep a droplet from lying in two zones: (310, 310) is inside
    // 300 .. 350, zone 3, and (10, 10) inside 0 .. 50, zone 0.
    return QPolygonF({{low, low}, {low + 50, low}, {low + 50, low + 50}, {low, low + 50}});
}

// Copies the texts in the trail's order, so front() is the oldest entry and back() the newest.
std::vector<std::wstring> auditMessages(const ExperimentDataSet& dataSet)
{
    std::vector<std::wstring> messages;
    for (const auto& entry : dataSet.experiment().auditTrail()) {
        messages.push_back(entry.message);
    }
    return messages;
}

// The ids by chamber number, not by table row, so a test can see which chambers are left and how
// they were renumbered.
std::vector<std::wstring> chamberIds(const ExperimentDataSet& dataSet)
{
    std::vector<std::wstring> ids;
    for (const auto& chamber : dataSet.experiment().chambers()) {
        ids.push_back(chamber->chamberId());
    }
    return ids;
}

// Fixture with a bare data set and no login. Its two load methods install the content without
// calling triggerExperimentLoadedOrAdded(), so the tests start from what setExperiment() alone
// brings about.
struct EditsTest : ::testing::Test {
    EditsTest() { LibOrvidQt::Data::registerDataSetMetaTypes(); }

    // Polygon zones 0 .. 3; one droplet in zone 3, one in zone 0.
    void loadFourPolygonZones()
    {
        auto experiment = experimentOf({{droplet({310, 310}), droplet({10, 10})}});
        Polygons zoning({0, 1}, 1, true);
        for (int k = 0; k < 4; ++k) {
            // Added in order on an empty zoning, so that the zone number equals k.
            zoning.addZone(0, 1, squareZone(k));
        }
        experiment.resetZoning(zoning);
        // Population 0 will outlive the removal of zones 1 and 2 with its zones renumbered and its
        // negative zone lost. Population 1 has zone 1 alone and will be left with none.
        addPopulation(experiment, {0, 3}, {2});
        addPopulation(experiment, {1});
        dataSet.setExperiment(contentOf(std::move(experiment)));
    }
    // `count` chambers A1 .. A<count> of one droplet each, threshold zoning.
    void loadChambers(std::size_t count)
    {
        std::vector<std::vector<LibOrvid::Droplet>> chambers(count, {droplet({60, 0})});
        auto experiment = experimentOf(std::move(chambers));
        setThresholds(experiment, {50, 50});
        addPopulation(experiment, {1, 3});
        dataSet.setExperiment(contentOf(std::move(experiment)));
    }

    ExperimentDataSet dataSet;
};

TEST_F(EditsTest, ApplyDropsRemovedPolygonZonesAndRenumbersThePopulations)
{
    loadFourPolygonZones();
    // The user's edits go into the temporary zoning. The applied one keeps its four zones until
    // applyTemporaryZoning().
    auto& temporary = boost::get<Polygons>(dataSet.experiment().temporaryZoning());
    temporary.removeZone(1);
    // Numbers do not close up at a removal: 2 still means the third square although zone 1 has
    // gone, so the old zones 0 and 3 remain. They are renumbered when the zoning is applied.
    temporary.removeZone(2);

    std::vector<std::string> order;
    QObject::connect(&dataSet, &ExperimentDataSet::experimentNameChanged, [&] { order.push_back("name"); });
    QObject::connect(&dataSet, &ExperimentDataSet::populationsChanged, [&] { order.push_back("populations"); });
    QObject::connect(&dataSet, &ExperimentDataSet::zoningApplied, [&] { order.push_back("applied"); });
    dataSet.applyTemporaryZoning();

    EXPECT_EQ(LibOrvidQt::Zoning::zoneCount(dataSet.experiment().zoning()), 2u);
    EXPECT_EQ(dataSet.zoneModel()->rowCount(), 2);
    EXPECT_EQ(dataSet.populationModel()->rowCount(), 1);
    ASSERT_EQ(dataSet.populationCount(), 1u) << "the population of zone 1 only is gone";
    // Old zone 0 stays 0 and old zone 3 becomes 1. Left at 3, the population would point past the
    // two zones that remain.
    EXPECT_EQ(dataSet.population(Index(0)).zones, (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(dataSet.population(Index(0)).negative_zones.empty());
    EXPECT_EQ(order, (std::vector<std::string>{"populations", "name", "applied"})) << "the name once per edit";
    // Both droplets count: (10, 10) in zone 0 and (310, 310) in the renumbered zone.
    EXPECT_EQ(dataSet.populationStatistics(LibOrvid::Index(0), Index(0)).positives, 2u)
        << "the droplet of old zone 3 lies in the population's new zone 1";
}

TEST_F(EditsTest, ApplyKeepsAPopulationThatHasNoZoneYet)
{
    loadFourPolygonZones();
    // This makes three populations. The one over zone 1 goes because it loses its last zone, while
    // the new one had none to lose and must stay, which leaves two.
    dataSet.addPopulation();
    boost::get<Polygons>(dataSet.experiment().temporaryZoning()).removeZone(1);
    dataSet.applyTemporaryZoning();
    EXPECT_EQ(dataSet.populationCount(), 2u);
}

TEST_F(EditsTest, ApplyUnderThresholdsCopiesTheTemporaryZoning)
{
    loadChambers(1);
    // The droplet has 60 in channel 0: positive against the applied threshold of 50, negative
    // against 70. The statistics follow the applied zoning, so the count drops from 1 to 0 only
    // after the apply.
    boost::get<LibOrvidQt::Zoning::PosNegThreshold>(dataSet.experiment().temporaryZoning()).setChannelThreshold(0, 70);
    EXPECT_EQ(dataSet.populationStatistics(LibOrvid::Index(0), Index(0)).positives, 1u);
    dataSet.applyTemporaryZoning();
    EXPECT_TRUE(LibOrvidQt::Zoning::equals(dataSet.experiment().zoning(), dataSet.experiment().temporaryZoning()));
    EXPECT_EQ(dataSet.populationCount(), 1u);
    EXPECT_EQ(dataSet.populationStatistics(LibOrvid::Index(0), Index(0)).positives, 0u);
}

TEST_F(EditsTest, ResetZoningRemovesEveryPopulationAndReconnects)
{
    loadChambers(2);
    dataSet.addPopulation();
    QSignalSpy populations(&dataSet, &ExperimentDataSet::populationsChanged);
    QSignalSpy modified(&dataSet, &ExperimentDataSet::zoningModified);
    dataSet.resetZoning(LibOrvidQt::Zoning::PosNegThreshold({0, 1}, 2, true));
    EXPECT_EQ(dataSet.populationCount(), 0u);
    // One notice for each population removed: the one from loadChambers() and the one added here.
    EXPECT_EQ(populations.count(), 2);
    EXPECT_GE(modified.count(), 1);
    dataSet.addPopulation();
    // Shows that the statistics work on the new zoning: a population without zones counts the
    // single droplet of chamber 1 as negative.
    EXPECT_EQ(dataSet.populationStatistics(LibOrvid::Index(1), Index(0)).negatives, 1u);
}

TEST_F(EditsTest, AddedPopulationTakesTheNextIndexAndGetsStatistics)
{
    loadChambers(2);
    // loadChambers() made population 0 and these two become 1 and 2, so the next index is 3.
    dataSet.addPopulation();
    dataSet.addPopulation();
    QSignalSpy populations(&dataSet, &ExperimentDataSet::populationsChanged);
    QSignalSpy rows(dataSet.populationModel(), &QAbstractItemModel::rowsInserted);
    EXPECT_EQ(dataSet.addPopulation(), Index(3));
    EXPECT_EQ(populations.count(), 1);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.at(0).at(1).toInt(), 3);
    EXPECT_EQ(dataSet.populationModel()->rowCount(), 4);
    EXPECT_EQ(dataSet.populationStatistics(LibOrvid::Index(1), Index(3)).negatives, 1u);
    EXPECT_EQ(dataSet.displayedExperimentName(), "*Test");
}

TEST_F(EditsTest, RemovingTheSelectionGoesInGroupsFromTheTop)
{
    loadChambers(7);
    // No sort or pooling has moved the rows, so they equal the chamber numbers here: A3, A6 and
    // A7.
    dataSet.onChamberSelectionChanged({LibOrvidQt::ExperimentMvc::SortedIndex(2),
                                       LibOrvidQt::ExperimentMvc::SortedIndex(5),
                                       LibOrvidQt::ExperimentMvc::SortedIndex(6)});
    // Notes how many chambers exist when the signal comes. Seven means that the selection is
    // cleared before the first removal, while its rows still stand for chambers.
    std::vector<std::size_t> chambersWhenCleared;
    QObject::connect(&dataSet, &ExperimentDataSet::clearSelection,
                     [&] { chambersWhenCleared.push_back(dataSet.chamberCount()); });
    QSignalSpy axes(&dataSet, &ExperimentDataSet::axisUpdated);
    // The final state does not tell in which order the chambers went, so the order is read from
    // the log.
    LogCapture log;
    dataSet.removeCurrentSelection();

    EXPECT_EQ(chambersWhenCleared, std::vector<std::size_t>{7});
    const auto text = log.text();
    const auto six = text.find(L"Removing chamber 6");
    const auto five = text.find(L"Removing chamber 5");
    const auto two = text.find(L"Removing chamber 2");
    // Checking this one position is enough. npos is the largest value, so a missing line for
    // chamber 6 or 5 makes one of the comparisons below fail.
    ASSERT_NE(two, std::wstring::npos);
    EXPECT_LT(six, five);
    // Going from the top keeps the smaller numbers valid. With chamber 2 removed first, the old
    // chamber 5 would have become 4.
    EXPECT_LT(five, two);
    EXPECT_EQ(chamberIds(dataSet), (std::vector<std::wstring>{L"A1", L"A2", L"A4", L"A5"}));
    EXPECT_EQ(dataSet.chamberDropletCount(LibOrvid::Index(3)), 1u);
    // Four chambers are left, so index 4 is past the end and has to give 0 instead of an old
    // count.
    EXPECT_EQ(dataSet.chamberDropletCount(LibOrvid::Index(4)), 0u) << "the statistics lost their rows";
    EXPECT_TRUE(dataSet.currentSelection().isEmpty());
    EXPECT_EQ(axes.count(), 1);
}

TEST_F(EditsTest, RemovingAnEmptySelectionStillAnnounces)
{
    loadChambers(2);
    QSignalSpy cleared(&dataSet, &ExperimentDataSet::clearSelection);
    QSignalSpy names(&dataSet, &ExperimentDataSet::experimentNameChanged);
    QSignalSpy axes(&dataSet, &ExperimentDataSet::axisUpdated);
    // Nothing is selected, yet the edit runs to its end: each signal goes out once and the
    // experiment counts as modified, so the flag does not prove that a chamber went.
    dataSet.removeCurrentSelection();
    EXPECT_EQ(dataSet.chamberCount(), 2u);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(axes.count(), 1);
    EXPECT_TRUE(dataSet.isModified());
}

TEST_F(EditsTest, RemovingAChamberOfAPoolingOfTwoDissolvesIt)
{
    loadChambers(3);
    dataSet.createPooling({LibOrvid::Index(0), LibOrvid::Index(1)});
    // Place 1 under parent row 0, which is A2, the second chamber of the pooling. A1 would be
    // alone in it, so the pooling goes as well.
    dataSet.onChamberSelectionChanged(
        {LibOrvidQt::ExperimentMvc::SortedIndex(1, std::uint64_t{0})});
    dataSet.removeCurrentSelection();
    EXPECT_EQ(chamberIds(dataSet), (std::vector<std::wstring>{L"A1", L"A3"}));
    EXPECT_EQ(dataSet.experiment().poolingCount(), 0u);
}

// The chambers come in descending order and are split into groups to be removed together. Members
// of one pooling that follow each other share a group, and other chambers get one each.
TEST(ChamberRemovalGroupsTest, Table)
{
    auto experiment = experimentOf(std::vector<std::vector<LibOrvid::Droplet>>(8));
    // The poolings are {5, 6}, {3, 1} and {4, 0}; chambers 7 and 2 are in none. The chambers have
    // no droplets, as only numbers and poolings matter here.
    experiment.createPooling({LibOrvid::Index(5), LibOrvid::Index(6)});
    experiment.createPooling({LibOrvid::Index(3), LibOrvid::Index(1)});
    experiment.createPooling({LibOrvid::Index(4), LibOrvid::Index(0)});
    // Turns plain numbers into indices and the groups back into numbers, so that the expectations
    // can be written as numbers.
    const auto numbersOf = [&experiment](std::vector<std::uint64_t> numbers) {
        std::vector<LibOrvid::Index> chambers;
        for (const auto number : numbers) {
            chambers.emplace_back(number);
        }
        std::vector<std::vector<std::uint64_t>> groups;
        for (const auto& group : LibOrvidQt::Data::chamberRemovalGroups(experiment, chambers)) {
            groups.emplace_back();
            for (const auto& chamber : group) {
                groups.back().push_back(chamber.chamberNumber());
            }
        }
        return groups;
    };
    using Groups = std::vector<std::vector<std::uint64_t>>;
    // 6 and 5 are one pooling and go together. 3 is pooled as well, but its partner 1 is not among
    // those given, so it stands alone.
    EXPECT_EQ(numbersOf({7, 6, 5, 3}), (Groups{{7}, {6, 5}, {3}}));
    // Neighbours in number but members of different poolings, so they are not joined.
    EXPECT_EQ(numbersOf({4, 3}), (Groups{{4}, {3}}));
    EXPECT_EQ(numbersOf({7, 2}), (Groups{{7}, {2}}));
}

struct RecordEditsTest : EditsTest {
    // The session is declared below, but its initialiser runs before this body, so it is there
    // when the login is made.
    RecordEditsTest() { session.loginWithAllPermissions(L"admin"); }
    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
};

TEST_F(RecordEditsTest, PoolingAuditTexts)
{
    loadChambers(3);
    dataSet.createPooling({LibOrvid::Index(0), LibOrvid::Index(2)});
    dataSet.deletePooling(0);
    // The table renumbers the positions after each entry, with entries of its own.
    std::vector<std::wstring> poolingMessages;
    for (const auto& message : auditMessages(dataSet)) {
        // Without the first letter, the search finds both "New pooling" and "Pooling has",
        // whatever the case of the P.
        if (message.find(L"ooling") != std::wstring::npos) {
            poolingMessages.push_back(message);
        }
    }
    EXPECT_EQ(poolingMessages, (std::vector<std::wstring>{L"New pooling has been created with chambers:\n-A1\n-A3",
                                                          L"Pooling has been deleted for chambers:\n-A1\n-A3"}));
    // The positions are renumbered by the edit, and that writes entries too. The creation text can
    // be first only if it was written before the edit.
    EXPECT_EQ(auditMessages(dataSet).front(), poolingMessages.front()) << "each entry precedes its edit";
}

TEST_F(RecordEditsTest, ExclusionPolygonsAreAuditedWithTheCounts)
{
    auto experiment = experimentOf({{droplet({60, 0}, 1, 1), droplet({60, 0}, 2, 2), droplet({60, 0}, 9, 9)}, {}});
    setThresholds(experiment, {50, 50});
    addPopulation(experiment, {1, 3});
    dataSet.setExperiment(contentOf(std::move(experiment)));

    // The droplets at (1, 1) and (2, 2) fall inside the square, the one at (9, 9) does not. That
    // gives the 2 in the entry.
    dataSet.setExlusionPolygons(LibOrvid::Index(0), {TestSupport::squarePolygon(0, 0, 5, 5)});
    EXPECT_EQ(auditMessages(dataSet).back(),
              L"Drop exclusion performed on chamber index: 0. Number of excluded droplet before: 0 and after: 2");
    // All three droplets have 60 in channel 0 and would be positive, so the one left shows that
    // the statistics leave the excluded ones out.
    EXPECT_EQ(dataSet.populationStatistics(LibOrvid::Index(0), Index(0)).positives, 1u);
    EXPECT_EQ(dataSet.exclusionPolygons(0).size(), 1u);

    dataSet.setExlusionPolygons(LibOrvid::Index(0), {});
    EXPECT_EQ(auditMessages(dataSet).back(),
              L"Drop exclusion performed on chamber index: 0. Number of excluded droplet before: 2 and after: 0");
    // Excluded droplets are left out, not deleted: without polygons all three are counted again.
    EXPECT_EQ(dataSet.chamberDropletCount(LibOrvid::Index(0)), 3u);
}

TEST_F(RecordEditsTest, CompensationIsAuditedAndAnnounced)
{
    loadChambers(2);
    QSignalSpy applied(&dataSet, &ExperimentDataSet::compensationApplied);
    dataSet.setCompensation({L"M", LibOrvid::Compensation(2)});
    ASSERT_EQ(applied.count(), 1);
    EXPECT_TRUE(applied.at(0).at(0).toBool());
    // rfind with position 0 looks at the start of the text alone, so the matrix values behind the
    // brace are not compared.
    EXPECT_EQ(auditMessages(dataSet).back().rfind(L"Setting compensation matrix named: M\nContent: {", 0), 0u);

    // The identity is applied by its name alone: losing it is announced, other renames are not.
    dataSet.setCompensationName(L"");
    EXPECT_FALSE(dataSet.isCompensationApplied());
    ASSERT_EQ(applied.count(), 2);
    EXPECT_FALSE(applied.at(1).at(0).toBool());
    // The first rename makes the identity count as applied again and is announced. The second
    // swaps one name for another and is not, so the count goes from 2 to 3 over both.
    dataSet.setCompensationName(L"N.zvm");
    dataSet.setCompensationName(L"O.zvm");
    ASSERT_EQ(applied.count(), 3);
    EXPECT_TRUE(applied.at(2).at(0).toBool());
}

TEST_F(EditsTest, CompensationWithThresholdResetInstallsThresholdZoning)
{
    loadFourPolygonZones();
    QSignalSpy applied(&dataSet, &ExperimentDataSet::zoningApplied);
    // The second argument decides about the zoning: false keeps the polygons, true replaces them
    // by thresholds. The count of 1 below belongs to the second call, as the first leaves the
    // zoning alone.
    dataSet.setCompensation({L"", LibOrvid::Compensation(2)}, false);
    EXPECT_TRUE(LibOrvidQt::Zoning::isPolygons(dataSet.experiment().zoning()));
    dataSet.setCompensation({L"", LibOrvid::Compensation(2)}, true);
    EXPECT_FALSE(LibOrvidQt::Zoning::isPolygons(dataSet.experiment().zoning()));
    EXPECT_EQ(applied.count(), 1);
}

TEST_F(EditsTest, CommentIsStoredOnlyWhenItChangesAnExperimentWithChambers)
{
    QSignalSpy names(&dataSet, &ExperimentDataSet::experimentNameChanged);
    dataSet.setComment("note");
    EXPECT_EQ(names.count(), 0) << "no chambers";
    loadChambers(1);
    // Starts the count again, so that notices sent while loading do not mix with those of
    // setComment().
    names.clear();
    dataSet.setComment("");
    EXPECT_EQ(names.count(), 0) << "same text";
    EXPECT_FALSE(dataSet.isModified());
    dataSet.setComment("note");
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(dataSet.experiment().comment(), L"note");
}

TEST_F(EditsTest, ChannelIdEdits)
{
    loadChambers(1);
    // -1 does not fit an unsigned channel number. The checked conversion throws before anything is
    // touched, so the experiment stays unmodified.
    EXPECT_THROW(dataSet.setFluorophoreId(-1, "X"), gsl::narrowing_error);
    EXPECT_FALSE(dataSet.isModified());
    QSignalSpy axes(&dataSet, &ExperimentDataSet::axisUpdated);
    dataSet.setFluorophoreId(9, "X");
    EXPECT_TRUE(dataSet.isModified());
    EXPECT_EQ(axes.count(), 1);
    dataSet.setTargetId(1, "gene");
    EXPECT_EQ(dataSet.experiment().channels().at(1).targetId, L"gene");
}

} // namespace
