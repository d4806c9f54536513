// The data set driven from two threads at once: a save beside installs of other experiments,
// audit entries from two threads, table edits beside entries from another thread, and
// exclusion edits beside compensations applied on another thread.
//
// The save loop runs for VEXOR_RACE_SECONDS seconds (2 unless set), and on until both
// experiments have been saved at least once.

#include "DataSetTestSupport.h"
#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/experimentmvc/DataFilterModel.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace Vostra;
using namespace Vostra::DataSetTests;

namespace {

// Called from the save loop's condition, so the variable is read again on later passes. std::atoi
// gives 0 for text that is no number, and the loop then runs just until both experiments have been
// saved once.
std::chrono::seconds raceDuration()
{
    const char* seconds = std::getenv("VEXOR_RACE_SECONDS");
    return std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 2);
}

struct Shape {
    std::wstring name;
    std::size_t chambers;
    std::size_t dropletsPerChamber;
};

// The shapes differ in all three fields, 3 chambers of 3000 droplets against 5 of 1000, so a file
// that mixes the name, chambers or droplets of the two matches neither.
const Shape shapeA{L"A", 3, 3000};
const Shape shapeB{L"B", 5, 1000};

ExperimentContent contentShaped(const Shape& shape, const QString& path)
{
    auto experiment = TestSupport::ExperimentBuilder()
                          .channels({0, 1})
                          .chambers(shape.chambers)
                          .dropletsPerChamber(shape.dropletsPerChamber)
                          .build();
    experiment.setName(shape.name);
    // save() is called without a path, so the experiment has to carry the one that shapeOfFile()
    // reads back.
    experiment.setPath(path.toStdWString());
    experiment.setModified();
    return contentOf(std::move(experiment));
}

// Which of the two the file holds whole, or "neither".
std::wstring shapeOfFile(const QString& path)
{
    // Reads from the disk instead of asking the data set, which the installer may have given the
    // other experiment since the save.
    const auto content = LibOrvidQt::IO::ZvrFileReadWrite::read(path);
    const auto& experiment = content.experiment;
    for (const Shape* shape : {&shapeA, &shapeB}) {
        // Name and chamber count have to fit the same shape. A file named A with 5 chambers fails
        // shape A on the count and shape B on the name, and ends as "neither".
        if (experiment.name() != shape->name || experiment.chamberCount() != shape->chambers) {
            continue;
        }
        bool whole = true;
        for (const auto& chamber : experiment.chambers()) {
            // One chamber with a wrong droplet count settles it, as the flag is not raised again
            // for this shape.
            whole = whole && chamber->droplets().size() == shape->dropletsPerChamber;
        }
        if (whole) {
            return shape->name;
        }
    }
    return L"neither";
}

// The installer swaps experiments without pause while this thread saves and, after each save,
// sorts the file by what it holds. A save that read parts of two experiments would come out as
// "neither".
TEST(ConcurrentWritersTest, ASaveBesideInstallsWritesOneWholeExperiment)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    auto session = TestSupport::ServiceSession::research();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Both experiments live at the same path, so that every save replaces the one file.
    const QString path = folder.filePath("run.zvr");
    ExperimentDataSet dataSet;
    // Installed before the thread starts, so that the first save already has an experiment with a
    // path.
    dataSet.setExperiment(contentShaped(shapeA, path));

    // Shared by both threads without a lock, hence atomic.
    std::atomic<bool> saving{true};
    std::thread installer([&] {
        for (std::size_t round = 0; saving; ++round) {
            // Round 0 installs B, because A is in place already. Each round builds new content, as
            // setExperiment() is given a temporary.
            dataSet.setExperiment(contentShaped(round % 2 == 0 ? shapeB : shapeA, path));
        }
    });

    const auto start = std::chrono::steady_clock::now();
    std::size_t savedA = 0;
    std::size_t savedB = 0;
    std::vector<std::string> failures;
    // The loop ends on a failure, after 60 seconds, or when the race time is over and both
    // experiments were seen. The 60 seconds keep a run that never meets one of them from hanging,
    // and the counts checked below then fail. They also cap a larger VEXOR_RACE_SECONDS.
    while (failures.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60) &&
           (std::chrono::steady_clock::now() - start < raceDuration() || savedA == 0 || savedB == 0)) {
        // Failures are kept as text instead of leaving the test here: destroying the installer
        // thread while it is still joinable would end the program through std::terminate.
        try {
            dataSet.save();
            const auto shape = shapeOfFile(path);
            savedA += shape == L"A" ? 1 : 0;
            savedB += shape == L"B" ? 1 : 0;
            if (shape == L"neither") {
                failures.push_back("the file holds neither experiment whole");
            }
        } catch (const std::exception& error) {
            failures.push_back(error.what());
        }
    }
    // Must come before the join, or the installer would loop on and the join would wait for ever.
    saving = false;
    installer.join();

    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_GT(savedA, 0u);
    EXPECT_GT(savedB, 0u);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"run.zvr"})
        << "no temporary file is left beside it";
}

// How the two threads' entries interleave is left open. Within one thread's entries the numbers
// must run from 0 to 4999 with no gap, repeat or swap.
TEST(ConcurrentWritersTest, AuditEntriesFromTwoThreadsAreAllKeptInEachThreadsOrder)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    auto session = TestSupport::ServiceSession::regulated();
    session.loginWithAllPermissions(L"admin");
    ExperimentDataSet dataSet;
    dataSet.setExperiment(contentOf(experimentOf({{droplet({60, 0})}, {droplet({10, 0})}})));

    constexpr int perThread = 5000;
    const auto addEntries = [&dataSet](const std::wstring& thread) {
        for (int n = 0; n < perThread; ++n) {
            dataSet.addAuditTrailEntry(thread + L" " + std::to_wstring(n));
        }
    };
    std::thread first(addEntries, L"first");
    std::thread second(addEntries, L"second");
    // Both threads are joined before the trail is read, so nothing is appended while the loop
    // below walks it.
    first.join();
    second.join();

    std::map<std::wstring, std::vector<int>> numbers;
    for (const auto& entry : dataSet.experiment().auditTrail()) {
        // Splits at the first space: "first 12" puts 12 into the list of "first". An entry of
        // another kind would add a third key or make std::stoi throw, so the trail is also shown
        // to hold nothing else.
        const auto space = entry.message.find(L' ');
        numbers[entry.message.substr(0, space)].push_back(std::stoi(entry.message.substr(space + 1)));
    }
    ASSERT_EQ(numbers.size(), 2u);
    for (const auto& [thread, received] : numbers) {
        // The size is checked first, so that the indexing below stays in range.
        ASSERT_EQ(received.size(), static_cast<std::size_t>(perThread));
        for (int n = 0; n < perThread; ++n) {
            ASSERT_EQ(received[static_cast<std::size_t>(n)], n) << QString::fromStdWString(thread).toStdString();
        }
    }
}

// The numbers that end the entries beginning with `prefix`, in the trail's order.
std::vector<int> numbersOfEntries(const ExperimentDataSet& dataSet, const std::wstring& prefix)
{
    std::vector<int> numbers;
    for (const auto& entry : dataSet.experiment().auditTrail()) {
        if (entry.message.compare(0, prefix.size(), prefix) == 0) {
            // std::stoi stops at the first character that is no digit, so text may follow the
            // number: "12\nContent: ..." gives 12.
            numbers.push_back(std::stoi(entry.message.substr(prefix.size())));
        }
    }
    return numbers;
}

// The numbers 0 .. count - 1, which is what numbersOfEntries() returns when no entry was lost,
// doubled or moved.
std::vector<int> upTo(int count)
{
    std::vector<int> numbers(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        numbers[static_cast<std::size_t>(n)] = n;
    }
    return numbers;
}

TEST(ConcurrentWritersTest, TableEditsBesideEntriesFromAnotherThreadAreAllKeptInOrder)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    auto session = TestSupport::ServiceSession::regulated();
    session.loginWithAllPermissions(L"admin");
    ExperimentDataSet dataSet;
    dataSet.setExperiment(contentOf(experimentOf({{droplet({60, 0})}, {droplet({10, 0})}})));
    auto* table = dataSet.dataFilterModel();
    // Found by its header text, since the table's first columns depend on the service. Without
    // such a header the loop stops at columnCount(), and the assertion below ends the test before
    // the number is used.
    int sampleNameColumn = 0;
    while (sampleNameColumn < table->columnCount() &&
           table->headerData(sampleNameColumn, Qt::Horizontal).toString() != "Sample name") {
        ++sampleNameColumn;
    }
    ASSERT_LT(sampleNameColumn, table->columnCount());

    constexpr int edits = 5000;
    std::thread other([&dataSet] {
        for (int n = 0; n < edits; ++n) {
            dataSet.addAuditTrailEntry(L"other " + std::to_wstring(n));
        }
    });
    // Counted here and checked after the join. An assertion that left the test inside the loop
    // would destroy a thread that is still joinable.
    int refused = 0;
    for (int n = 0; n < edits; ++n) {
        // Each edit sets a text that differs from the one before it, so each is a real change and
        // owes the trail one entry.
        refused += table->setData(table->index(0, sampleNameColumn), QString::number(n)) ? 0 : 1;
    }
    other.join();

    EXPECT_EQ(refused, 0);
    EXPECT_EQ(numbersOfEntries(dataSet, L"other "), upTo(edits));
    EXPECT_EQ(numbersOfEntries(dataSet, L"Chamber A1 sample name set to: "), upTo(edits));
    // The entries alone would not show that the value kept up with them, so the last edit, 4999,
    // must also be the name that stays.
    EXPECT_EQ(dataSet.experiment().chamber(LibOrvid::Index(0)).sampleName(), std::to_wstring(edits - 1));
}

// This thread sets and clears the exclusion in turn while the other replaces the compensation. An
// edit that counted droplets in one state and stored its result in another would break the chain
// of counts 0 to 2, 2 to 0.
TEST(ConcurrentWritersTest, ExclusionEditsBesideCompensationsFromAnotherThreadEachChangeOneWholeState)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    auto session = TestSupport::ServiceSession::regulated();
    session.loginWithAllPermissions(L"admin");
    ExperimentDataSet dataSet;
    // Two droplets inside the square, one outside.
    dataSet.setExperiment(contentOf(experimentOf(
        {{droplet({60, 0}, 1, 1), droplet({70, 0}, 2, 2), droplet({80, 0}, 20, 20)}, {droplet({10, 0})}})));
    const LibUtils::PolygonContainer_t square{TestSupport::squarePolygon(0, 0, 5, 5)};

    constexpr int edits = 5000;
    std::atomic<bool> editing{true};
    std::atomic<int> compensations{0};
    std::thread other([&] {
        // The bound of 2 makes sure that both spill values are applied even if the edits end
        // before this thread gets going.
        for (int n = 0; editing || n < 2; ++n) {
            const double spill = n % 2 == 0 ? 0.1 : 0.2;
            dataSet.setCompensation(
                {L"M" + std::to_wstring(n), LibOrvid::Compensation(std::vector<double>{1.0, spill, 0.0, 1.0, 0.0, 0.0})});
            // Raised after the call has returned, so that after the join it equals the number of
            // compensation entries expected in the trail.
            ++compensations;
        }
    });
    std::vector<std::string> failures;
    for (int n = 0; n < edits && failures.empty(); ++n) {
        // Even edits set the square and odd ones clear it. As the number of edits is even, the
        // last one, 4999, leaves no droplet excluded.
        const bool excluding = n % 2 == 0;
        try {
            dataSet.setExlusionPolygons(LibOrvid::Index(0), excluding ? square : LibUtils::PolygonContainer_t{});
        } catch (const std::exception& error) {
            failures.push_back(error.what());
        }
    }
    editing = false;
    other.join();

    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_EQ(dataSet.pipelines().removedDropletCount(0), 0) << "the last edit took the square away";
    EXPECT_EQ(numbersOfEntries(dataSet, L"Setting compensation matrix named: M"), upTo(compensations));
    std::vector<std::wstring> exclusions;
    for (const auto& entry : dataSet.experiment().auditTrail()) {
        // 15 is the length of the prefix with its closing space. The entries of the compensations
        // are passed over.
        if (entry.message.compare(0, 15, L"Drop exclusion ") == 0) {
            exclusions.push_back(entry.message);
        }
    }
    ASSERT_EQ(exclusions.size(), static_cast<std::size_t>(edits));
    const std::wstring adding =
        L"Drop exclusion performed on chamber index: 0. Number of excluded droplet before: 0 and after: 2";
    const std::wstring removing =
        L"Drop exclusion performed on chamber index: 0. Number of excluded droplet before: 2 and after: 0";
    for (std::size_t n = 0; n < exclusions.size(); ++n) {
        // The order matters as well as the texts: each entry's "before" has to be the "after" of
        // the entry in front of it.
        ASSERT_EQ(exclusions[n], n % 2 == 0 ? adding : removing) << n;
    }
}

} // namespace
