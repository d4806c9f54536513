// The population writers that take a population's content: each writes it whole under the
// write lock and, once the lock is released, announces what adding an empty population (or
// none), writing its fields and then announcing the update announced; refused, it changes and
// announces nothing.

#include "DataSetTestSupport.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "liborvidqt/experimentmvc/ResultsFilterModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace Vostra;
using namespace Vostra::DataSetTests;
using LibOrvidQt::Population::Index;
using LibOrvidQt::Population::Population;

namespace {

// Every announcement of the data set, of its population list and of its table (the
// statistics' notices reach it), with its arguments, in order; split by whether a reader on
// another thread could take the read lock when it came.
struct WriterSignalLog {
    explicit WriterSignalLog(ExperimentDataSet& dataSet) : m_data_set(dataSet)
    {
        auto* populations = dataSet.populationModel();
        m_connections = {
            QObject::connect(&dataSet, &ExperimentDataSet::experimentNameChanged,
                             [this](const QString& name) { note("experimentNameChanged " + name.toStdString()); }),
            QObject::connect(&dataSet, &ExperimentDataSet::populationsChanged, [this] { note("populationsChanged"); }),
            QObject::connect(&dataSet, &ExperimentDataSet::zoningModified, [this] { note("zoningModified"); }),
            QObject::connect(populations, &QAbstractItemModel::rowsInserted,
                             [this](const QModelIndex&, int first, int last) {
                                 note("population rowsInserted " + std::to_string(first) + "-" + std::to_string(last));
                             }),
            QObject::connect(populations, &QAbstractItemModel::dataChanged,
                             [this](const QModelIndex& from, const QModelIndex& to) {
                                 note("population dataChanged " + std::to_string(from.row()) + "-" +
                                      std::to_string(to.row()));
                             }),
            QObject::connect(dataSet.resultsFilterModel(), &QAbstractItemModel::dataChanged,
                             [this](const QModelIndex& from, const QModelIndex& to) {
                                 note("table dataChanged columns " + std::to_string(from.column()) + "-" +
                                      std::to_string(to.column()));
                             }),
            QObject::connect(dataSet.resultsFilterModel(), &QAbstractItemModel::columnsInserted,
                             [this](const QModelIndex&, int first, int last) {
                                 note("table columnsInserted " + std::to_string(first) + "-" + std::to_string(last));
                             }),
        };
    }
    ~WriterSignalLog()
    {
        for (const auto& connection : m_connections) {
            QObject::disconnect(connection);
        }
    }
    WriterSignalLog(const WriterSignalLog&) = delete;
    WriterSignalLog& operator=(const WriterSignalLog&) = delete;

    std::vector<std::string> afterTheWrite;
    std::vector<std::string> duringTheWrite;

private:
    void note(std::string entry)
    {
        bool free = false;
        std::thread reader([this, &free] {
            free = m_data_set.lock().tryLockForRead();
            if (free) {
                m_data_set.lock().unlock();
            }
        });
        reader.join();
        (free ? afterTheWrite : duringTheWrite).push_back(std::move(entry));
    }

    ExperimentDataSet& m_data_set;
    std::vector<QMetaObject::Connection> m_connections;
};

// Two chambers over two channels with thresholds at 2 (zone 1: channel 0 positive only, 3: both),
// one population "first" on zone 1, loaded unmodified.
void loadWriterExperiment(ExperimentDataSet& dataSet)
{
    auto experiment = experimentOf({{droplet({1, 1}), droplet({5, 1}), droplet({5, 5})}, {droplet({5, 5})}});
    setThresholds(experiment, {2, 2});
    addPopulation(experiment, {1});
    experiment.population(Index(0)).name = QStringLiteral("first");
    dataSet.setExperiment(contentOf(std::move(experiment)));
    dataSet.triggerExperimentLoadedOrAdded();
    dataSet.setModified(false);
}

struct PopulationState {
    std::vector<std::tuple<QString, QColor, std::vector<std::size_t>, bool, std::vector<std::size_t>>> populations;
    std::vector<std::uint64_t> positives;
    int populationRows;
    bool modified;
    friend bool operator==(const PopulationState& a, const PopulationState& b)
    {
        return a.populations == b.populations && a.positives == b.positives && a.populationRows == b.populationRows &&
               a.modified == b.modified;
    }
};

PopulationState populationStateOf(const ExperimentDataSet& dataSet)
{
    PopulationState state{{}, {}, dataSet.populationModel()->rowCount(), dataSet.isModified()};
    for (std::size_t p = 0; p < dataSet.populationCount(); ++p) {
        const auto& population = dataSet.population(Index(p));
        state.populations.emplace_back(population.name, population.color, population.zones,
                                       population.m_has_specific_negative_zones, population.negative_zones);
        for (std::size_t chamber = 0; chamber < dataSet.chamberCount(); ++chamber) {
            state.positives.push_back(dataSet.populationStatistics(LibOrvid::Index(chamber), Index(p)).positives);
        }
    }
    return state;
}

Population namedPopulation(std::vector<std::size_t> zones, const char* name, QColor colour)
{
    return Population(std::move(zones), QString::fromLatin1(name), colour);
}

struct WriterCase {
    const char* name;
    // As the screens wrote before: the empty population added, its fields written, the update
    // announced.
    std::function<void(ExperimentDataSet&)> inSteps;
    std::function<void(ExperimentDataSet&)> whole;
    // The population list's new rows come during the write, a reader kept out.
    bool insertsRows;
};

TEST(PopulationWriters, AnnounceAfterTheWriteWhatTheWriteInStepsAnnouncedAndLeaveTheSameState)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    Population withNegatives = namedPopulation({3}, "both", Qt::darkGreen);
    withNegatives.m_has_specific_negative_zones = true;
    withNegatives.negative_zones = {0};
    const std::vector<WriterCase> cases{
        {"one added",
         [](ExperimentDataSet& dataSet) {
             const auto added = dataSet.addPopulation();
             dataSet.experiment().population(added) = namedPopulation({1, 3}, "channel 0", Qt::red);
             dataSet.onPopulationUpdated(added);
         },
         [](ExperimentDataSet& dataSet) {
             EXPECT_EQ(dataSet.addPopulation(namedPopulation({1, 3}, "channel 0", Qt::red)), Index(1));
         },
         true},
        {"several added",
         [](ExperimentDataSet& dataSet) {
             for (const char* name : {"a", "b", "c"}) {
                 const auto added = dataSet.addPopulation();
                 dataSet.experiment().population(added) = namedPopulation({added.position}, name, Qt::blue);
             }
             for (std::size_t p = 1; p < dataSet.populationCount(); ++p) {
                 dataSet.onPopulationUpdated(Index(p));
             }
         },
         [](ExperimentDataSet& dataSet) {
             std::vector<Population> added;
             added.push_back(namedPopulation({1}, "a", Qt::blue));
             added.push_back(namedPopulation({2}, "b", Qt::blue));
             added.push_back(namedPopulation({3}, "c", Qt::blue));
             EXPECT_EQ(dataSet.addPopulations(std::move(added)), (std::vector<Index>{Index(1), Index(2), Index(3)}));
         },
         true},
        {"one replaced",
         [&](ExperimentDataSet& dataSet) {
             dataSet.experiment().population(Index(0)) = withNegatives;
             dataSet.onPopulationUpdated(Index(0));
         },
         [&](ExperimentDataSet& dataSet) { dataSet.replacePopulation(Index(0), withNegatives); }, false},
    };
    for (const auto& writer : cases) {
        ExperimentDataSet inSteps;
        ExperimentDataSet whole;
        loadWriterExperiment(inSteps);
        loadWriterExperiment(whole);
        const auto before = populationStateOf(whole);
        WriterSignalLog stepsLog(inSteps);
        WriterSignalLog wholeLog(whole);
        writer.inSteps(inSteps);
        writer.whole(whole);

        EXPECT_EQ(wholeLog.afterTheWrite, stepsLog.afterTheWrite) << writer.name;
        EXPECT_EQ(wholeLog.duringTheWrite, stepsLog.duringTheWrite) << writer.name;
        EXPECT_FALSE(wholeLog.afterTheWrite.empty()) << writer.name;
        const std::string firstRow = "population rowsInserted 1-1";
        EXPECT_EQ(std::count(wholeLog.duringTheWrite.begin(), wholeLog.duringTheWrite.end(), firstRow),
                  writer.insertsRows ? 1 : 0)
            << writer.name;
        const auto after = populationStateOf(whole);
        EXPECT_TRUE(after == populationStateOf(inSteps)) << writer.name;
        EXPECT_FALSE(after == before) << writer.name;
        EXPECT_TRUE(after.modified) << writer.name;
    }
}

// A replacement past the end and an empty list to add leave the populations, their statistics
// and the modified flag as they were, announce nothing and leave the lock free.
TEST(PopulationWriters, ARefusedOrEmptyWriteChangesAndAnnouncesNothing)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    ExperimentDataSet dataSet;
    loadWriterExperiment(dataSet);
    const auto before = populationStateOf(dataSet);
    const auto statisticsBefore = dataSet.statistics();
    WriterSignalLog log(dataSet);

    EXPECT_THROW(dataSet.replacePopulation(Index(1), namedPopulation({3}, "late", Qt::red)), std::out_of_range);
    EXPECT_TRUE(dataSet.addPopulations({}).empty());

    EXPECT_TRUE(populationStateOf(dataSet) == before);
    EXPECT_EQ(dataSet.statistics(), statisticsBefore);
    EXPECT_TRUE(log.afterTheWrite.empty());
    EXPECT_TRUE(log.duringTheWrite.empty());
    ASSERT_TRUE(dataSet.lock().tryLockForWrite());
    dataSet.lock().unlock();
}

} // namespace
