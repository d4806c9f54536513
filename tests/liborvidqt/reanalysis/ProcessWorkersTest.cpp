// The worker counts of a process follow its CPU affinity, not the machine's cores.

#include "ReAnalysisFixture.h"

#include "liborvidqt/analysis/ConcurrentAnalyses.h"
#include "libutils/ProcessCores.h"
#include "testsupport/LogCapture.h"

#include <QProcess>
#include <QStandardPaths>

#include <sched.h>

#include <iostream>

using namespace Vostra;

namespace {

// Set only in the environment of the started process, where it lets the child test run.
constexpr const char* childVariable = "VEXOR_PROCESS_WORKERS_CHILD";

} // namespace

TEST(ProcessWorkers, theCoreCountIsTheAffinityMasksOfTheCaller)
{
    // Kept so that the mask can be put back, and to compare with the full count at the end.
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // Takes the first CPU that is already allowed, because CPU 0 may be outside the mask of this
    // process.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const auto counted = LibUtils::processCoreCount();
    // Restored before the first EXPECT, so that a wrong count does not leave later tests tied to
    // one CPU.
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(counted, 1u);
    EXPECT_EQ(LibUtils::processCoreCount(), static_cast<std::size_t>(CPU_COUNT(&before)));
}

// Run again by the test below, in a process of its own under taskset.
TEST(ProcessWorkers, child)
{
    // In an ordinary run of the whole program the variable is not set, and the test is skipped.
    if (qEnvironmentVariableIsEmpty(childVariable)) {
        GTEST_SKIP() << "only run by aProcessUnderTasksetRunsOneWorkerPerAllowedCore";
    }
    ReAnalysisTests::ensureApplication();
    LogCapture log;
    // Called for the line it logs, which the parent looks for. The returned bound is not needed.
    LibOrvidQt::machineConcurrentAnalysisBound();
    // The parent searches for these exact words, so both tests must change together.
    std::cout << "pool threads: " << QThreadPool::globalInstance()->maxThreadCount() << "\n"
              << "logged: " << QString::fromStdWString(log.text()).trimmed().toStdString() << std::endl;
}

TEST(ProcessWorkers, aProcessUnderTasksetRunsOneWorkerPerAllowedCore)
{
    const QString taskset = QStandardPaths::findExecutable(QStringLiteral("taskset"));
    if (taskset.isEmpty()) {
        GTEST_SKIP() << "no taskset";
    }
    ReAnalysisTests::ensureApplication();
    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Starts this same test program on CPU 0 alone, with a filter that selects only the child
    // test.
    child.start(taskset, {QStringLiteral("-c"), QStringLiteral("0"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_filter=ProcessWorkers.child")});
    // Waits up to 60 seconds. The output and exit code are read only after the process has ended.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The newline is part of the match, so that 1 is not found at the start of 16.
    EXPECT_TRUE(output.contains(QStringLiteral("pool threads: 1\n"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Chamber analyses at once: 1 (1 cores,"))) << output.toStdString();
}
