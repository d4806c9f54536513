// In regulated mode every audited edit of the data set writes its entry first: refused by the
// records, the edit changes nothing and announces nothing; accepted, it is applied and the
// experiment's name is announced once.

#include "DataSetTestSupport.h"
#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/experimentmvc/ChamberNameFilterModel.h"
#include "liborvidqt/experimentmvc/DataFilterModel.h"
#include "liborvidqt/experimentmvc/ResultsFilterModel.h"

#include <QAbstractItemModelTester>
#include <QMetaMethod>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Vostra;
using namespace Vostra::DataSetTests;
using LibOrvidQt::Population::Index;

namespace {

// Every signal of the data set and the structural signals of its experiment table, counted.
class SignalLog {
public:
    // Starting at methodOffset() leaves out the signals inherited from the base class. The table's
    // signals are looked up by signature, which must be in Qt's normalized form, without spaces or
    // argument names, or indexOfSignal() returns -1.
    SignalLog(ExperimentDataSet& dataSet, QAbstractItemModel& table)
    {
        const QMetaObject& meta = ExperimentDataSet::staticMetaObject;
        for (int method = meta.methodOffset(); method < meta.methodCount(); ++method) {
            const QMetaMethod signal = meta.method(method);
            if (signal.methodType() == QMetaMethod::Signal) {
                watch(dataSet, signal);
            }
        }
        for (const char* name : {"modelReset()", "rowsInserted(QModelIndex,int,int)", "rowsRemoved(QModelIndex,int,int)",
                                 "columnsInserted(QModelIndex,int,int)", "dataChanged(QModelIndex,QModelIndex,QVector<int>)"}) {
            watch(table, table.metaObject()->method(table.metaObject()->indexOfSignal(name)));
        }
    }
    // "name x count" of every signal emitted, in declaration order.
    std::vector<std::string> emitted() const
    {
        std::vector<std::string> result;
        for (std::size_t i = 0; i < m_spies.size(); ++i) {
            if (m_spies[i]->count() > 0) {
                result.push_back(m_names[i] + " x" + std::to_string(m_spies[i]->count()));
            }
        }
        return result;
    }
    // An unknown name gives -1, not 0, so a misspelled name cannot pass for a signal that was not
    // emitted. Of overloaded signals, which share a name, the first one declared is counted.
    int count(const std::string& name) const
    {
        for (std::size_t i = 0; i < m_spies.size(); ++i) {
            if (m_names[i] == name) {
                return m_spies[i]->count();
            }
        }
        return -1;
    }

private:
    void watch(QObject& sender, const QMetaMethod& signal)
    {
        m_names.push_back(signal.name().toStdString());
        // The "2" is the prefix that the SIGNAL macro puts before a signature, and QSignalSpy
        // expects it when it is given text.
        m_spies.push_back(std::make_unique<QSignalSpy>(&sender, ("2" + signal.methodSignature()).constData()));
    }

    std::vector<std::string> m_names;
    // Held by pointer because a QSignalSpy is a QObject and can be neither copied nor moved when
    // the vector grows. Entry i belongs to m_names[i], so watch() must add to both.
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};

// What an edit may change.
struct State {
    std::size_t chambers;
    std::size_t poolings;
    std::size_t auditEntries;
    bool modified;
    std::wstring path;
    std::wstring name;
    std::size_t polygonsOfChamber0;
    std::wstring compensationName;
    bool thresholdZoning;
    // Held, so that a table published after it cannot take its address.
    LibOrvidQt::Data::PublishedStatistics statistics;
    // Rows of the filtered table, not chambers: pooled chambers share a row, so the four chambers
    // of load() with two of them pooled give 3.
    int tableRows;

    // The statistics are compared as published tables, not by their contents, so a table computed
    // again with the same numbers still counts as a change.
    bool operator==(const State& other) const
    {
        return chambers == other.chambers && poolings == other.poolings && auditEntries == other.auditEntries &&
               modified == other.modified && path == other.path && name == other.name &&
               polygonsOfChamber0 == other.polygonsOfChamber0 && compensationName == other.compensationName &&
               thresholdZoning == other.thresholdZoning && statistics == other.statistics &&
               tableRows == other.tableRows;
    }
};

State stateOf(const ExperimentDataSet& dataSet)
{
    // The values fill State by position, so their order must follow that of its members;
    // neighbours of the same type could be swapped without an error.
    return {dataSet.chamberCount(),
            dataSet.experiment().poolingCount(),
            dataSet.experiment().auditTrail().size(),
            dataSet.isModified(),
            dataSet.experimentPath(),
            dataSet.experiment().name(),
            dataSet.exclusionPolygons(0).size(),
            dataSet.compensation().name,
            !LibOrvidQt::Zoning::isPolygons(dataSet.experiment().zoning()),
            dataSet.statistics(),
            dataSet.dataFilterModel()->rowCount()};
}

struct Edit {
    std::string name;
    std::function<void(ExperimentDataSet&)> apply;
    // True when the edit shows in the state after it.
    std::function<bool(const State& before, const State& after)> applied;
};

// The edits do not build on one another, as the tests call load() before each. A new audited edit
// belongs in this list; both the refused and the accepted case then cover it.
std::vector<Edit> auditedEdits()
{
    // Captured by value below, because the returned functions outlive this local.
    const auto squareCorner = LibUtils::PolygonContainer_t{TestSupport::squarePolygon(0, 0, 5, 5)};
    return {
        {"createPooling", [](ExperimentDataSet& d) { d.createPooling({LibOrvid::Index(0), LibOrvid::Index(1)}); },
         [](const State& b, const State& a) { return a.poolings == b.poolings + 1; }},
        {"deletePooling", [](ExperimentDataSet& d) { d.deletePooling(0); },
         [](const State& b, const State& a) { return a.poolings + 1 == b.poolings; }},
        {"setExlusionPolygons", [squareCorner](ExperimentDataSet& d) { d.setExlusionPolygons(LibOrvid::Index(0), squareCorner); },
         [](const State&, const State& a) { return a.polygonsOfChamber0 == 1; }},
        {"setCompensation", [](ExperimentDataSet& d) { d.setCompensation({L"M", LibOrvid::Compensation(2)}); },
         [](const State&, const State& a) { return a.compensationName == L"M"; }},
        {"setCompensation with thresholds",
         [](ExperimentDataSet& d) { d.setCompensation({L"M", LibOrvid::Compensation(2)}, true); },
         [](const State&, const State& a) { return a.compensationName == L"M" && a.thresholdZoning; }},
        {"addExperiment",
         [](ExperimentDataSet& d) { d.addExperiment(contentOf(experimentOf({{droplet({60, 0})}}, 2, L"C2"))); },
         [](const State& b, const State& a) { return a.chambers == b.chambers + 1 && a.tableRows == b.tableRows + 1; }},
        {"save", [](ExperimentDataSet& d) { d.save(); },
         [](const State&, const State& a) { return !a.modified && a.path == L"/data/run.zvr"; }},
        {"removeCurrentSelection",
         [](ExperimentDataSet& d) {
             // removeCurrentSelection() works on the selection the data set was last told of, so
             // the row must be selected first. The check asks for fewer chambers, not for one
             // less, since a row can stand for a whole pooling.
             d.onChamberSelectionChanged({LibOrvidQt::ExperimentMvc::SortedIndex(0)});
             d.removeCurrentSelection();
         },
         [](const State& b, const State& a) { return a.chambers < b.chambers && a.tableRows < b.tableRows; }},
        {"saveAs", [](ExperimentDataSet& d) { d.saveAs("/data/other.ZVX"); },
         [](const State&, const State& a) { return !a.modified && a.path == L"/data/other.zvr" && a.name == L"other"; }},
    };
}

// The order of the members matters: the session is there before the data set and outlives it, and
// the testers, declared last, go before the models they watch.
struct AuditedEditsTest : ::testing::Test {
    AuditedEditsTest()
    {
        // QSignalSpy stores the arguments of a signal as QVariants, which needs their types
        // registered before a spy sees them.
        LibOrvidQt::Data::registerDataSetMetaTypes();
        for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{
                 dataSet.dataFilterModel(), dataSet.resultsFilterModel(), dataSet.chamberNameFilterModel()}) {
            // The testers check the three models through every load and edit of a test. In Fatal
            // mode a broken model ends the process at the signal that exposed it.
            testers.push_back(
                std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        }
    }

    // Four chambers with a droplet inside the exclusion square, 2 and 3 pooled; polygon
    // zoning; modified, from a reader archive.
    void load()
    {
        auto experiment = experimentOf({{droplet({60, 0}, 1, 1), droplet({60, 0}, 9, 9)}, {droplet({60, 0})},
                                        {droplet({10, 0})}, {droplet({10, 0})}});
        LibOrvidQt::Zoning::Polygons zoning({0, 1}, 4, true);
        // The zone spans 50 to 70 and -1 to 10, so it holds the droplets at (60, 0) of chambers 0
        // and 1 and leaves out those at (10, 0) of chambers 2 and 3. Its lower edge is at -1 to
        // keep the value 0 off the border.
        zoning.addZone(0, 1, QPolygonF({{50, -1}, {70, -1}, {70, 10}, {50, 10}}));
        experiment.resetZoning(zoning);
        addPopulation(experiment, {0});
        experiment.createPooling({LibOrvid::Index(2), LibOrvid::Index(3)});
        // The .zvx path and the modified flag are what let save and saveAs show in the state: they
        // clear the flag, and save moves the path to /data/run.zvr.
        experiment.setPath(L"/data/run.zvx");
        experiment.setModified();
        dataSet.setExperiment(contentOf(std::move(experiment)));
        dataSet.setExperimentFileWriter(std::make_unique<RecordingWriter>(&writes));
    }

    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    ExperimentDataSet dataSet;
    std::vector<RecordingWriter::Record> writes;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(AuditedEditsTest, ARefusedEntryLeavesEverythingAsItWas)
{
    // Nobody is logged in: the records refuse every entry.
    for (const auto& edit : auditedEdits()) {
        load();
        const State before = stateOf(dataSet);
        // Made after load(), so that the signals of loading are not counted.
        const SignalLog log(dataSet, *dataSet.dataFilterModel());
        try {
            edit.apply(dataSet);
            ADD_FAILURE() << edit.name << " was applied";
        } catch (const LibUtils::RuntimeError& error) {
            // Searching backwards from position 0 can match at the start only, so this asks
            // whether the message begins with the text.
            EXPECT_EQ(std::string(error.what()).rfind("Unable to write the audit trail entry: ", 0), 0u) << error.what();
        }
        EXPECT_TRUE(stateOf(dataSet) == before) << edit.name;
        EXPECT_EQ(log.emitted(), std::vector<std::string>{}) << edit.name;
        EXPECT_TRUE(writes.empty()) << edit.name;
        // An edit that switches the pipelines' updates off must switch them on again when it
        // leaves by an exception; otherwise later zoning changes would not reach the droplets.
        EXPECT_TRUE(dataSet.pipelines().updatesEnabled()) << edit.name;
    }
}

TEST_F(AuditedEditsTest, AnAcceptedEntryIsFollowedByTheEditAnnouncedOnce)
{
    session.loginWithAllPermissions(L"admin");
    for (const auto& edit : auditedEdits()) {
        load();
        const State before = stateOf(dataSet);
        const SignalLog log(dataSet, *dataSet.dataFilterModel());
        edit.apply(dataSet);
        const State after = stateOf(dataSet);
        EXPECT_TRUE(edit.applied(before, after)) << edit.name;
        // More entries, not exactly one more: the test leaves open how many an edit writes.
        EXPECT_GT(after.auditEntries, before.auditEntries) << edit.name;
        EXPECT_EQ(log.count("experimentNameChanged"), 1) << edit.name;
    }
}

TEST_F(AuditedEditsTest, EveryEditThatModifiesTheExperimentAnnouncesItsNameOnce)
{
    session.loginWithAllPermissions(L"admin");
    using Polygons = LibOrvidQt::Zoning::Polygons;
    const std::vector<std::pair<std::string, std::function<void(ExperimentDataSet&)>>> edits{
        {"addPopulation", [](ExperimentDataSet& d) { d.addPopulation(); }},
        {"removePopulation", [](ExperimentDataSet& d) { d.removePopulation(Index(0)); }},
        {"onPopulationUpdated", [](ExperimentDataSet& d) { d.onPopulationUpdated(Index(0)); }},
        {"applyTemporaryZoning removing a population",
         [](ExperimentDataSet& d) {
             // The population of load() is defined by zone 0, so applying a zoning without that
             // zone takes the population away too.
             boost::get<Polygons>(d.experiment().temporaryZoning()).removeZone(0);
             d.applyTemporaryZoning();
         }},
        {"resetZoning", [](ExperimentDataSet& d) { d.resetZoning(LibOrvidQt::Zoning::PosNegThreshold({0, 1}, 4, true)); }},
        {"setThresholdsAndReconnect", [](ExperimentDataSet& d) { d.setThresholdsAndReconnect(LibOrvid::Compensation(2), {0, 1}); }},
        {"loadAnalysis",
         [](ExperimentDataSet& d) {
             LibOrvidQt::Population::PopulationHolder populations;
             populations.add();
             d.loadAnalysis({LibOrvidQt::Zoning::PosNegThreshold({0, 1}, 0, true), std::move(populations)});
         }},
        {"setPlotSets",
         [](ExperimentDataSet& d) {
             d.setPlotSets(LibOrvidQt::Data::makeDefaultPlotSets({0, 1}).histogramSets(), boost::none, boost::none);
         }},
        {"setComment", [](ExperimentDataSet& d) { d.setComment("note"); }},
        {"setFluorophoreId", [](ExperimentDataSet& d) { d.setFluorophoreId(0, "F"); }},
        {"setTargetId", [](ExperimentDataSet& d) { d.setTargetId(0, "T"); }},
        {"setCompensationName", [](ExperimentDataSet& d) { d.setCompensationName(L"N"); }},
        {"removeCurrentSelection, the positions renumbered",
         [](ExperimentDataSet& d) {
             d.onChamberSelectionChanged({LibOrvidQt::ExperimentMvc::SortedIndex(0)});
             d.removeCurrentSelection();
         }},
    };
    for (const auto& [name, edit] : edits) {
        load();
        // load() leaves the experiment modified. The flag is cleared so that isModified() below
        // speaks for the edit, and before the log is made, so that clearing it is not counted.
        dataSet.setModifiedFlag(false);
        const SignalLog log(dataSet, *dataSet.dataFilterModel());
        edit(dataSet);
        EXPECT_TRUE(dataSet.isModified()) << name;
        EXPECT_EQ(log.count("experimentNameChanged"), 1) << name;
    }
}

TEST_F(AuditedEditsTest, AMergeRefusedByItsEntryStillRebuildsOnTheNextZoningChange)
{
    load();
    EXPECT_THROW(dataSet.addExperiment(contentOf(experimentOf({{droplet({60, 0})}}, 2, L"C2"))), LibUtils::RuntimeError);
    EXPECT_EQ(dataSet.chamberCount(), 4u);
    // Still one row each for chambers 0 and 1 and one for the pooling of 2 and 3.
    EXPECT_EQ(dataSet.dataFilterModel()->rowCount(), 3);

    // A second zone around the droplets of chambers 2 and 3.
    boost::get<LibOrvidQt::Zoning::Polygons>(dataSet.experiment().temporaryZoning())
        .addZone(0, 1, QPolygonF({{0, -1}, {20, -1}, {20, 10}, {0, 10}}));
    dataSet.applyTemporaryZoning();

    const auto buffers = dataSet.pipelines().buffers();
    ASSERT_EQ(buffers->size(), 4u);
    // The new zone is the second, index 1, and spans 0 to 20, so it takes in the droplet at (10,
    // 0) of chamber 2, which lay in no zone before. The old zones would still be here if the
    // refused merge had left the updates off.
    EXPECT_EQ(buffers->droplets(2).front().zones, LibOrvid::ZoneList{1}) << "the droplets were zoned again";
    // Both droplets of chamber 0 lie at (60, 0) in zone 0, the zone of population 0, hence 2.
    EXPECT_EQ(dataSet.populationStatistics(LibOrvid::Index(0), Index(0)).positives, 2u);
}

// A change of the experiment or of its compensation that fails in what it builds first (a
// matrix that takes the droplets' values past 2^64, whose thresholds and pipelines cannot be
// built) or right after (the install check forced to fail) leaves the data set as it was, its
// records without the change's entry, announces nothing, and keeps the zoning's connection.
TEST_F(AuditedEditsTest, AChangeThatFailsBeforeItIsInstalledLeavesEverythingAsItWas)
{
    session.loginWithAllPermissions(L"admin");
    // Values are divided by the diagonal here: 60 / 1e-20 is 6e21, while 2^64 is about 1.8e19.
    const LibOrvid::Compensation overflowing(std::vector<double>{1e-20, 0, 0, 1e-20, 0, 0});
    struct Failure {
        std::string name;
        // True when the failure comes from the install check; otherwise the edit has to fail by
        // its own data.
        bool forced;
        std::function<void(ExperimentDataSet&)> apply;
    };
    const std::vector<Failure> failures = {
        {"setExperiment, forced", true,
         [](ExperimentDataSet& d) { d.setExperiment(contentOf(experimentOf({{droplet({60, 0})}}))); }},
        {"setExperiment, overflowing matrix", false,
         [&](ExperimentDataSet& d) {
             auto content = contentOf(experimentOf({{droplet({60, 0})}}));
             content.compensation = {L"big", overflowing};
             d.setExperiment(std::move(content));
         }},
        {"setCompensation, forced", true, [](ExperimentDataSet& d) { d.setCompensation({L"M", LibOrvid::Compensation(2)}); }},
        {"setCompensation with thresholds, forced", true,
         [](ExperimentDataSet& d) { d.setCompensation({L"M", LibOrvid::Compensation(2)}, true); }},
        {"setCompensation, overflowing matrix", false,
         [&](ExperimentDataSet& d) { d.setCompensation({L"big", overflowing}); }},
        {"setCompensation with thresholds, overflowing matrix", false,
         [&](ExperimentDataSet& d) { d.setCompensation({L"big", overflowing}, true); }},
    };
    for (const auto& failure : failures) {
        load();
        if (failure.forced) {
            // Set after load(), which itself calls setExperiment() and would be stopped by the
            // check.
            dataSet.setInstallCheck([] { throw LibUtils::RuntimeError(L"forced"); });
        }
        const State before = stateOf(dataSet);
        const auto records = dataSet.experiment().regulatoryData();
        // A copy, taken by value, since the experiment's own zoning is what a failed change might
        // alter.
        const LibOrvidQt::Zoning::Zoning zoning = dataSet.experiment().zoning();
        {
            // Lives in its own block, so that it has stopped counting before the follow-up edit
            // below.
            const SignalLog log(dataSet, *dataSet.dataFilterModel());
            try {
                failure.apply(dataSet);
                ADD_FAILURE() << failure.name << " was applied";
            } catch (const std::exception&) {
            }
            EXPECT_EQ(log.emitted(), std::vector<std::string>{}) << failure.name;
        }
        // Cleared before the zone is added below and before the next round's load(), neither of
        // which is meant to fail.
        dataSet.setInstallCheck({});
        EXPECT_TRUE(stateOf(dataSet) == before) << failure.name;
        EXPECT_TRUE(dataSet.experiment().regulatoryData() == records) << failure.name;
        EXPECT_TRUE(LibOrvidQt::Zoning::equals(dataSet.experiment().zoning(), zoning)) << failure.name;
        EXPECT_TRUE(dataSet.pipelines().updatesEnabled()) << failure.name;
        const SignalLog log(dataSet, *dataSet.dataFilterModel());
        // A zoning replaced by another kind loses its listeners, so a failed change that had
        // already swapped it would leave the data set deaf to this edit. One zoningModified or
        // more shows that the connection still stands.
        dataSet.addPolygonZone(0, 1, QPolygonF({{0, 0}, {5, 0}, {5, 5}}));
        EXPECT_GE(log.count("zoningModified"), 1) << failure.name;
    }
}

} // namespace
