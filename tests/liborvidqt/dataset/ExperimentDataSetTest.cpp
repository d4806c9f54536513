// The data set itself: displayed name, queries, signal order and the lock around them.

#include "DataSetTestSupport.h"

#include <QReadLocker>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Vostra;
using namespace Vostra::DataSetTests;

namespace {

struct DataSetTest : ::testing::Test {
    // QSignalSpy stores signal arguments as QVariants and needs their types known to Qt's
    // meta-type system, so they are registered before a test body creates its first spy.
    DataSetTest() { LibOrvidQt::Data::registerDataSetMetaTypes(); }
    // Google Test builds a new fixture for each test, so every test starts with an empty data set
    // and no state passes from one to the next.
    ExperimentDataSet dataSet;
};

// Connects to every signal a receiver that notes its name and whether the read lock was free;
// disconnects when it goes.
struct LockStateSignalLog {
    // The connections name no context object, so the lambdas run directly in the emitting thread
    // at the moment of the signal. That lets them see the lock exactly as the data set leaves it
    // for its receivers.
    explicit LockStateSignalLog(ExperimentDataSet& dataSet)
    {
        const auto note = [this, &dataSet](const char* name) {
            return [this, &dataSet, name] {
                // The attempt returns at once instead of waiting. If the emitting thread still
                // held the write lock, a blocking lockForRead would never return here, while
                // tryLockForRead just yields false.
                const bool free = dataSet.lock().tryLockForRead();
                if (free) {
                    // A read lock taken for the probe has to be given back, or the next edit would
                    // wait for it forever.
                    dataSet.lock().unlock();
                }
                names.emplace_back(name);
                // One signal sent under the write lock turns the flag false for good; later
                // signals with a free lock do not restore it.
                lockFree = lockFree && free;
            };
        };
        connections.push_back(QObject::connect(&dataSet, &ExperimentDataSet::experimentNameChanged, note("experimentNameChanged")));
        connections.push_back(QObject::connect(&dataSet, &ExperimentDataSet::signatureChanged, note("signatureChanged")));
        connections.push_back(QObject::connect(&dataSet, &ExperimentDataSet::compensationApplied, note("compensationApplied")));
        connections.push_back(QObject::connect(&dataSet, &ExperimentDataSet::populationsChanged, note("populationsChanged")));
        connections.push_back(QObject::connect(&dataSet, &ExperimentDataSet::axisUpdated, note("axisUpdated")));
        connections.push_back(QObject::connect(&dataSet, &ExperimentDataSet::zoningModified, note("zoningModified")));
        connections.push_back(QObject::connect(&dataSet, &ExperimentDataSet::zoningApplied, note("zoningApplied")));
        connections.push_back(QObject::connect(&dataSet, &ExperimentDataSet::clearSelection, note("clearSelection")));
    }
    ~LockStateSignalLog()
    {
        // The lambdas point to this log and the data set outlives it, so a connection left behind
        // would write into a destroyed object at the next signal.
        for (const auto& connection : connections) {
            QObject::disconnect(connection);
        }
    }
    // The lambdas captured the address of this one object. A copy would receive no notes of its
    // own, and its destructor would cut the connections of the original.
    LockStateSignalLog(const LockStateSignalLog&) = delete;
    LockStateSignalLog& operator=(const LockStateSignalLog&) = delete;
    std::vector<QMetaObject::Connection> connections;
    std::vector<std::string> names;
    // True as long as no signal has found the lock taken, which includes the case that no signal
    // came at all.
    bool lockFree = true;
};

TEST_F(DataSetTest, FreshDataSetShowsNoExperiment)
{
    EXPECT_EQ(dataSet.displayedExperimentName(), "---");
    EXPECT_FALSE(dataSet.isExperimentLoaded());
    EXPECT_FALSE(dataSet.isCompensationApplied());
    EXPECT_EQ(dataSet.chamberCount(), 0u);
}

TEST_F(DataSetTest, DisplayedNameFollowsTheModifiedFlag)
{
    dataSet.setExperiment(contentOf(experimentOf({{droplet({1, 1})}})));
    EXPECT_EQ(dataSet.displayedExperimentName(), "Test");
    EXPECT_TRUE(dataSet.isExperimentLoaded());

    // Created after loading, so the name signal that setExperiment sends is not counted.
    QSignalSpy names(&dataSet, &ExperimentDataSet::experimentNameChanged);
    dataSet.setModified();
    EXPECT_EQ(dataSet.displayedExperimentName(), "*Test");
    dataSet.setModified(false);
    dataSet.setModified(false);
    // Three calls give three signals: the second setModified(false) changes nothing and is still
    // announced, with "Test" once more. The count is asserted because the lines below index the
    // records up to 2.
    ASSERT_EQ(names.count(), 3);
    EXPECT_EQ(names.at(0).at(0).toString(), "*Test");
    EXPECT_EQ(names.at(2).at(0).toString(), "Test");
}

TEST_F(DataSetTest, PlainNameDropsEveryStar)
{
    auto experiment = experimentOf({{}});
    // The name has a star of its own and the modified flag puts another in front, so "run*5" is
    // displayed as "*run*5". The plain name loses both and becomes "run5".
    experiment.setName(L"run*5");
    experiment.setModified();
    dataSet.setExperiment(contentOf(std::move(experiment)));
    ExperimentDataSet* holder = &dataSet;
    EXPECT_EQ(dataSet.displayedExperimentName(), "*run*5");
    EXPECT_EQ(LibOrvidQt::Data::plainExperimentNameOf(holder), "run5");
}

TEST_F(DataSetTest, ExperimentWithoutUsableNameIsNotLoaded)
{
    // "---" is the text displayed when there is no experiment, so an experiment that really
    // carries this name cannot be told from none and counts as not loaded.
    for (const std::wstring name : {L"", L"---"}) {
        auto experiment = experimentOf({{}});
        experiment.setName(name);
        dataSet.setExperiment(contentOf(std::move(experiment)));
        EXPECT_FALSE(dataSet.isExperimentLoaded()) << QString::fromStdWString(name).toStdString();
    }
}

TEST_F(DataSetTest, SetExperimentSignalsInOrderWithTheLockFree)
{
    // Attached before loading, because the signals are sent while setExperiment runs.
    LockStateSignalLog log(dataSet);
    dataSet.setExperiment(contentOf(experimentOf({{droplet({1, 1})}})));
    const std::vector<std::string> expected{"experimentNameChanged", "signatureChanged", "compensationApplied",
                                            "populationsChanged",    "axisUpdated",      "zoningModified"};
    // Comparing the whole list fixes both the order and the number of signals. The log also
    // listens to zoningApplied and clearSelection, so their absence here shows that loading sends
    // neither.
    EXPECT_EQ(log.names, expected);
    EXPECT_TRUE(log.lockFree);
}

TEST_F(DataSetTest, ZoningChangesReachZoningModifiedOncePerChange)
{
    dataSet.setExperiment(contentOf(experimentOf({{droplet({1, 1})}})));
    // Loading sends zoningModified itself, so the spy starts only afterwards.
    QSignalSpy modified(&dataSet, &ExperimentDataSet::zoningModified);
    // The zonings are changed directly, not through a method of the data set, so the signal can
    // arrive only if setExperiment connected them. The pending and the applied zoning lead to the
    // same signal, one each, which makes two.
    boost::get<LibOrvidQt::Zoning::PosNegThreshold>(dataSet.experiment().temporaryZoning()).setChannelThreshold(0, 5);
    boost::get<LibOrvidQt::Zoning::PosNegThreshold>(dataSet.experiment().zoning()).setChannelThreshold(1, 5);
    EXPECT_EQ(modified.count(), 2);
}

TEST_F(DataSetTest, ChannelQueries)
{
    dataSet.setExperiment(contentOf(experimentOf({{}}, 3)));
    // Channel 7 is not one of the three loaded channels. The queries answer with a name built from
    // the number and with black instead of failing.
    EXPECT_EQ(dataSet.channelName(7), "Channel_7");
    EXPECT_EQ(dataSet.channelColor(7), QColor(Qt::black));
    EXPECT_EQ(dataSet.channelCount(), 3u);

    // Only exactly the channels 0, 2 and 4 count as full colour: one missing makes it false, and
    // so does an additional one. The three cases differ in size, so the size is enough to name a
    // failing case.
    const std::vector<std::pair<std::vector<std::size_t>, bool>> cases{
        {{0, 2, 4}, true}, {{0, 2}, false}, {{0, 2, 4, 5}, false}};
    for (const auto& [channels, full] : cases) {
        dataSet.setExperiment(contentOf(TestSupport::experimentWithChambers(channels, 1)));
        EXPECT_EQ(dataSet.usesFullColorChannels(), full) << channels.size();
    }
}

TEST_F(DataSetTest, SourceQueries)
{
    auto experiment = experimentOf({{}, {}, {}});
    experiment.chamber(LibOrvid::Index(0)).setSource(L"/a.zvx");
    experiment.chamber(LibOrvid::Index(1)).setSource(L"/a.zvx");
    experiment.chamber(LibOrvid::Index(2)).setSource(L"/b.zvx");
    dataSet.setExperiment(contentOf(std::move(experiment)));
    // The sources come without duplicates: three chambers were read from two files, so two names
    // are returned.
    EXPECT_EQ(dataSet.chamberNames(), QStringList({"/a.zvx", "/b.zvx"}));
    // The ids join the chip and the position on it, so chambers 0, 1 and 2 are C1-A1, C1-A2 and
    // C1-A3. An unknown source or id gives an empty result below, not an error.
    EXPECT_EQ(dataSet.chamberIdsWithSource("/a.zvx"), QStringList({"C1-A1", "C1-A2"}));
    EXPECT_TRUE(dataSet.chamberIdsWithSource("/c.zvx").isEmpty());
    EXPECT_EQ(dataSet.chamberSource("C1-A3"), "/b.zvx");
    EXPECT_TRUE(dataSet.chamberSource("C9-A9").isEmpty());
}

TEST_F(DataSetTest, SelectionIsStoredAndTurnedIntoChambers)
{
    auto experiment = experimentOf({{}, {}, {}, {}});
    dataSet.setExperiment(contentOf(std::move(experiment)));
    // As after opening: the table in position order, so the pooling row follows chamber 0.
    dataSet.triggerExperimentLoadedOrAdded();
    dataSet.createPooling({LibOrvid::Index(1), LibOrvid::Index(2)});
    // Rows of the sorted table, not chamber numbers: row 0 is chamber 0 and row 1 is the pooling
    // of chambers 1 and 2.
    const QList<LibOrvidQt::ExperimentMvc::SortedIndex> rows{LibOrvidQt::ExperimentMvc::SortedIndex(0),
                                                              LibOrvidQt::ExperimentMvc::SortedIndex(1)};
    dataSet.onChamberSelectionChanged(rows);
    // The same selection again must replace the stored one, neither adding the rows twice nor
    // toggling them off.
    dataSet.onChamberSelectionChanged(rows);
    EXPECT_EQ(dataSet.currentSelection(), rows);
    std::vector<std::uint64_t> numbers;
    for (const auto& chamber : dataSet.selectedChambers()) {
        numbers.push_back(chamber.chamberNumber());
    }
    // The pooling row is resolved into its members, so two rows yield three chambers. Chamber 3
    // lies in no selected row and stays out.
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{0, 1, 2}));
}

// An edit of the data set and how to tell that it reached the experiment.
struct LockedEdit {
    // Appended to each failure message, since all edits share the same checks.
    const char* name;
    // Runs in the test's own thread and is expected to block until the reader lets go.
    std::function<void()> apply;
    // Called twice: by the reader while it holds the read lock, where it must be false, and after
    // the edit, where it must be true. It may only read, because asking for the write lock under
    // the reader's lock would never succeed.
    std::function<bool()> applied;
    // A typed threshold and a drawn zone leave the modified flag alone.
    bool marksModified = true;
};

// Each edit, made while another thread holds the read lock (a background save writing the
// file), waits for that reader, changes the experiment only after it and signals with the
// lock released.
void expectEachWaitsForAReaderHoldingTheReadLock(ExperimentDataSet& dataSet, const std::vector<LockedEdit>& edits)
{
    // The edits run in order on one data set, so each starts from the state its predecessors left.
    for (const auto& edit : edits) {
        // The flags are shared between two threads and therefore atomic. They belong to one turn
        // of the loop, and the join at its end keeps them alive for as long as the reader uses
        // them.
        std::atomic<bool> readerHolds{false};
        std::atomic<bool> readerReleased{false};
        std::atomic<bool> changedWhileRead{false};
        std::thread reader([&] {
            dataSet.lock().lockForRead();
            readerHolds = true;
            // Gives the edit time to reach the lock while it is held. An edit that did not wait
            // would change the experiment within these 150 ms and be noticed on the next line.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            changedWhileRead = edit.applied();
            // Set before the unlock: an edit that waited for the lock can then return only after
            // the flag is true. Set after the unlock, it would race with the edit's return.
            readerReleased = true;
            dataSet.lock().unlock();
        });
        // Without this wait the edit could take the lock before the reader does, and nothing would
        // be tested.
        while (!readerHolds) {
            std::this_thread::yield();
        }
        {
            // The log lives in its own block so that it hears the signals of this edit alone and
            // is disconnected before the next one.
            LockStateSignalLog log(dataSet);
            edit.apply();
            EXPECT_TRUE(log.lockFree) << edit.name;
        }
        // Checked before the join, since after it the flag would be true whether or not the edit
        // waited. It is an EXPECT on purpose of flow: returning early here would destroy a
        // joinable thread, which terminates the program.
        EXPECT_TRUE(readerReleased) << edit.name;
        reader.join();
        EXPECT_FALSE(changedWhileRead) << edit.name;
        EXPECT_TRUE(edit.applied()) << edit.name;
        if (edit.marksModified) {
            EXPECT_TRUE(dataSet.isModified()) << edit.name;
        }
    }
}

// The details a user edits by hand are written under the write lock like every other edit.
TEST_F(DataSetTest, HandEditedDetailsWaitForAReaderHoldingTheReadLock)
{
    // The default of two channels is needed, because the edits below name a fluorophore for
    // channel 0 and a target for channel 1.
    dataSet.setExperiment(contentOf(experimentOf({{droplet({1, 1})}})));
    expectEachWaitsForAReaderHoldingTheReadLock(
        dataSet, {
                     {"comment", [this] { dataSet.setComment(QStringLiteral("Diluted twice")); },
                      [this] { return dataSet.experiment().comment() == L"Diluted twice"; }},
                     {"fluorophore", [this] { dataSet.setFluorophoreId(0, QStringLiteral("FAM")); },
                      [this] { return dataSet.experiment().channels().at(0).fluorophoreId == L"FAM"; }},
                     {"target", [this] { dataSet.setTargetId(1, QStringLiteral("EGFR")); },
                      [this] { return dataSet.experiment().channels().at(1).targetId == L"EGFR"; }},
                     {"compensation name", [this] { dataSet.setCompensationName(L"spill.zvm"); },
                      [this] { return dataSet.compensation().name == L"spill.zvm"; }},
                 });
}

// The zoning panel's edits (Apply, Auto, a typed threshold, the switch to polygons), the
// population edits, a drawn polygon zone and the plot pages a screen stores write the
// experiment under the write lock as well. Each edit is told by what it leaves: a threshold of
// 4000 applied, the computed thresholds in force, a typed 3000 pending, then a scope for each
// chamber pending, both dropped by a cancel, a second population
// that covers every droplet once updated and goes again, one added whole and then replaced
// under another name, two added at once, polygon zoning without populations, one drawn zone
// moved and deleted in the temporary zoning, one stored 2-D page.
TEST_F(DataSetTest, ZoningAndPopulationEditsAndStoredPlotPagesWaitForAReaderHoldingTheReadLock)
{
    // Against thresholds of 2 the droplets are negative in both channels, positive in channel 0
    // alone, and positive in both. They lie in different zones, so no single zone covers all
    // three.
    auto experiment = experimentOf({{droplet({1, 1}), droplet({5, 1}), droplet({5, 5})}});
    setThresholds(experiment, {2, 2});
    addPopulation(experiment, {1, 3});
    dataSet.setExperiment(contentOf(std::move(experiment)));
    const auto thresholdIn = [](const LibOrvidQt::Zoning::Zoning& zoning, std::size_t value) {
        // The pointer form of boost::get yields null for another kind of zoning instead of
        // throwing, so the answer is simply false once polygons are installed.
        const auto* thresholds = boost::get<LibOrvidQt::Zoning::PosNegThreshold>(&zoning);
        return thresholds != nullptr && thresholds->thresholdsOfChamber(0).at(0) == value;
    };
    const auto appliedThreshold = [&](std::size_t value) { return thresholdIn(dataSet.experiment().zoning(), value); };
    // Populations count from 0 and the experiment starts with one, so an added population gets
    // index 1. After its removal the next one added takes index 1 again.
    const LibOrvidQt::Population::Index second(1);
    const auto page = LibOrvidQt::Data::makeDefaultPlotSets({0, 1}).dotplot2DSets().front();
    // Differs from the triangle drawn further down, so finding these points proves that the
    // polygon was moved.
    const QPolygonF moved({{1, 1}, {7, 1}, {7, 7}});
    // The spelled-out return type hands back a reference rather than a copy. The lambda may be
    // called only after the polygon zoning entry has run, because boost::get throws while
    // thresholds are in force.
    const auto temporaryPolygons = [this]() -> const LibOrvidQt::Zoning::Polygons& {
        return boost::get<LibOrvidQt::Zoning::Polygons>(dataSet.experiment().temporaryZoning());
    };
    expectEachWaitsForAReaderHoldingTheReadLock(
        dataSet,
        {
            {"apply",
             [this] {
                 // This only prepares a pending value. The check reads the applied zoning, where
                 // 4000 arrives through applyTemporaryZoning.
                 boost::get<LibOrvidQt::Zoning::PosNegThreshold>(dataSet.experiment().temporaryZoning()).setThreshold(0, 0, 4000);
                 // Clearing the flag first, here and in the entries below, makes the later
                 // isModified check speak for this edit and not for an earlier one.
                 dataSet.setModified(false);
                 dataSet.applyTemporaryZoning();
             },
             [&] { return appliedThreshold(4000); }},
            {"automatic thresholds",
             [this] {
                 dataSet.setModified(false);
                 // The check relies on the entry before it: the applied threshold is 4000 at this
                 // point, so any other value shows that computed thresholds took its place.
                 dataSet.setThresholdsAndReconnect(dataSet.compensation().compensation, dataSet.channelIds());
             },
             [&] { return !appliedThreshold(4000); }},
            {"typed threshold",
             [this] {
                 dataSet.setModified(false);
                 // The typed value must stay pending: the check wants 3000 in the temporary zoning
                 // and at the same time not in the applied one.
                 dataSet.changeTemporaryThreshold(LibOrvidQt::ThresholdChange(0, LibOrvid::Index(0), 3000));
             },
             [&] { return thresholdIn(dataSet.experiment().temporaryZoning(), 3000) && !appliedThreshold(3000); },
             false},
            {"scope of the temporary zoning",
             [this] { dataSet.setTemporaryValuesLockedTogether(false); },
             [this] { return !LibOrvidQt::Zoning::areValuesLockedTogether(dataSet.experiment().temporaryZoning()); },
             false},
            {"pending changes cancelled",
             [this] { dataSet.resetTemporaryZoning(); },
             [&] {
                 // Both preceding edits have to be undone together, the unlocked values and the
                 // pending 3000.
                 return LibOrvidQt::Zoning::areValuesLockedTogether(dataSet.experiment().temporaryZoning()) &&
                        !thresholdIn(dataSet.experiment().temporaryZoning(), 3000);
             },
             false},
            {"added population",
             [this] {
                 dataSet.setModified(false);
                 dataSet.addPopulation();
             },
             [this] { return dataSet.populationCount() == 2; }},
            {"updated population",
             [&] {
                 dataSet.setModified(false);
                 // Writing the zones does not refresh the statistics; onPopulationUpdated does.
                 // Two channels have the four zones 0 to 3, so all three droplets of the chamber
                 // are then counted as positive.
                 dataSet.experiment().population(second).zones = {0, 1, 2, 3};
                 dataSet.onPopulationUpdated(second);
             },
             [&] { return dataSet.populationStatistics(LibOrvid::Index(0), second).positives == 3; }},
            {"removed population",
             [&] {
                 dataSet.setModified(false);
                 dataSet.removePopulation(second);
             },
             [this] { return dataSet.populationCount() == 1; }},
            {"population added whole",
             [&] {
                 dataSet.setModified(false);
                 dataSet.addPopulation(
                     LibOrvidQt::Population::Population({0, 1, 2, 3}, QStringLiteral("All"), Qt::red));
             },
             [this] { return dataSet.populationCount() == 2; }},
            {"population replaced whole",
             [&] {
                 dataSet.setModified(false);
                 // The count stays at two when a population is replaced, so the new name is what
                 // tells the edit.
                 dataSet.replacePopulation(second,
                                           LibOrvidQt::Population::Population({}, QStringLiteral("None"), Qt::blue));
             },
             [&] { return dataSet.population(second).name == "None"; }},
            {"populations added whole",
             [&] {
                 dataSet.setModified(false);
                 std::vector<LibOrvidQt::Population::Population> added;
                 added.emplace_back(std::vector<std::size_t>{}, QStringLiteral("X"), Qt::green);
                 added.emplace_back(std::vector<std::size_t>{0, 1, 2, 3}, QStringLiteral("Y"), Qt::cyan);
                 // Both go in with one call, which takes the count from two to four.
                 dataSet.addPopulations(std::move(added));
             },
             [this] { return dataSet.populationCount() == 4; }},
            {"polygon zoning",
             [this] {
                 dataSet.setModified(false);
                 // Changing the kind of zoning also drops the four populations, so the check wants
                 // polygons and a count of zero.
                 dataSet.resetZoning(LibOrvidQt::Zoning::Polygons({0, 1}, 1, true));
             },
             [this] { return LibOrvidQt::Zoning::isPolygons(dataSet.experiment().zoning()) && dataSet.populationCount() == 0; }},
            {"drawn polygon zone",
             [this] {
                 dataSet.setModified(false);
                 dataSet.addPolygonZone(0, 1, QPolygonF({{0, 0}, {6, 0}, {6, 6}}));
             },
             [this] { return boost::get<LibOrvidQt::Zoning::Polygons>(dataSet.experiment().zoning()).zoneIds().size() == 1; },
             false},
            {"moved polygon",
             [&] { dataSet.setTemporaryPolygon(0, 0, moved, LibOrvidQt::Zoning::ChannelPair(0, 1)); },
             [&] { return temporaryPolygons().isZoneDefined(0) && temporaryPolygons().polygon(0, 0, LibOrvidQt::Zoning::ChannelPair(0, 1)) == moved; },
             false},
            {"deleted polygon",
             [this] { dataSet.removeTemporaryPolygonZone(0); },
             [&] { return !temporaryPolygons().isZoneDefined(0); },
             false},
            {"plot pages",
             [&] {
                 dataSet.setModified(false);
                 // The page was taken from the default plot sets before the edits began, so this
                 // edit has nothing left to do but store it.
                 dataSet.setPlotSets(boost::none, boost::none, std::vector<LibOrvidQt::Data::Dotplot2DPage>{page});
             },
             [this] { return dataSet.plotSets().dotplot2DSets().size() == 1; }},
        });
}

} // namespace
