// The data set driven from two threads at once: a save beside installs of other experiments,
// and audit entries from two threads.
//
// The save loop runs for VEXOR_RACE_SECONDS seconds (2 unless set), and on until both
// experiments have been saved at least once.

#include "DataSetTestSupport.h"
#include "datamodelsupport/ServiceSession.h"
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
    experiment.setPath(path.toStdWString());
    experiment.setModified();
    return contentOf(std::move(experiment));
}

// Which of the two the file holds whole, or "neither".
std::wstring shapeOfFile(const QString& path)
{
    const auto content = LibOrvidQt::IO::ZvrFileReadWrite::read(path);
    const auto& experiment = content.experiment;
    for (const Shape* shape : {&shapeA, &shapeB}) {
        if (experiment.name() != shape->name || experiment.chamberCount() != shape->chambers) {
            continue;
        }
        bool whole = true;
        for (const auto& chamber : experiment.chambers()) {
            whole = whole && chamber->droplets().size() == shape->dropletsPerChamber;
        }
        if (whole) {
            return shape->name;
        }
    }
    return L"neither";
}

TEST(ConcurrentWritersTest, ASaveBesideInstallsWritesOneWholeExperiment)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    auto session = TestSupport::ServiceSession::research();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Both experiments live at the same path, so that every save replaces the one file.
    const QString path = folder.filePath("run.zvr");
    ExperimentDataSet dataSet;
    dataSet.setExperiment(contentShaped(shapeA, path));

    std::atomic<bool> saving{true};
    std::thread installer([&] {
        for (std::size_t round = 0; saving; ++round) {
            dataSet.setExperiment(contentShaped(round % 2 == 0 ? shapeB : shapeA, path));
        }
    });

    const auto start = std::chrono::steady_clock::now();
    std::size_t savedA = 0;
    std::size_t savedB = 0;
    std::vector<std::string> failures;
    while (failures.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60) &&
           (std::chrono::steady_clock::now() - start < raceDuration() || savedA == 0 || savedB == 0)) {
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
    saving = false;
    installer.join();

    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_GT(savedA, 0u);
    EXPECT_GT(savedB, 0u);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"run.zvr"})
        << "no temporary file is left beside it";
}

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
    first.join();
    second.join();

    std::map<std::wstring, std::vector<int>> numbers;
    for (const auto& entry : dataSet.experiment().auditTrail()) {
        const auto space = entry.message.find(L' ');
        numbers[entry.message.substr(0, space)].push_back(std::stoi(entry.message.substr(space + 1)));
    }
    ASSERT_EQ(numbers.size(), 2u);
    for (const auto& [thread, received] : numbers) {
        ASSERT_EQ(received.size(), static_cast<std::size_t>(perThread));
        for (int n = 0; n < perThread; ++n) {
            ASSERT_EQ(received[static_cast<std::size_t>(n)], n) << QString::fromStdWString(thread).toStdString();
        }
    }
}

} // namespace
