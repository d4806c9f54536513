#pragma once
// An open experiment imported from a reader archive of small generated chambers, and the
// means to wait for analyses that run on the thread pool.

#include "chambergen/ChamberGenerator.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "testsupport/TemporaryHome.h"
#include "zvxsupport/GeneratedChamberArchive.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace Vostra::ReAnalysisTests {

inline void ensureApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "liborvidqt_reanalysis_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
}

// Lets every running analysis finish, with the signals it queues: until the pool stays idle
// over several rounds of event processing.
inline void settle()
{
    for (int quiet = 0; quiet < 3;) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        quiet = QThreadPool::globalInstance()->activeThreadCount() == 0 ? quiet + 1 : 0;
    }
}

// Waits for one of the two spies to record a signal; false after two minutes.
inline bool waitForEither(QSignalSpy& first, QSignalSpy& second)
{
    for (int round = 0; round < 1200 && first.isEmpty() && second.isEmpty(); ++round) {
        first.wait(100);
    }
    return !first.isEmpty() || !second.isEmpty();
}

class ReAnalysisTest : public ::testing::Test {
protected:
    ReAnalysisTest()
    {
        ensureApplication();
        LibOrvidQt::Data::registerDataSetMetaTypes();
        m_spec = ChamberGen::smallChamber(2);
    }

    QString writeArchive(const TestSupport::Zvx::ZvxArchiveBuilder& builder, const QString& name = "run.zvx")
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(builder.write(path));
        return path;
    }

    // Imports the archive into the data set.
    void open(const QString& path)
    {
        m_archive = path;
        m_data_set.setExperiment(LibOrvidQt::IO::importZvxArchive(path));
    }

    void openGenerated(std::size_t chamberCount)
    {
        open(writeArchive(TestSupport::Zvx::generatedChamberArchive(m_spec, chamberCount)));
    }

    TestSupport::TemporaryHome m_home;
    QTemporaryDir m_dir;
    ChamberGen::ChamberSpec m_spec;
    LibOrvidQt::Data::ExperimentDataSet m_data_set;
    QString m_archive;
};

} // namespace Vostra::ReAnalysisTests
