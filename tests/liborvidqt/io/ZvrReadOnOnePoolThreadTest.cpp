// The application opens an experiment file in a task of Qt's global pool; on a machine with
// one core that pool has one thread, which the reading of the chambers must not wait for.
#include "ZvrTestSupport.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "testsupport/FinishedInTime.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>

namespace {

using namespace Vostra::LibOrvidQt;

TEST(ZvrReadOnOnePoolThread, AFileOfSeveralChambersOpensInATaskOfAPoolOfOneThread)
{
    const Data::Experiment written = Vostra::TestSupport::ExperimentBuilder().chambers(4).dropletsPerChamber(50).build();
    ZvrFolder folder;
    const QString path = folder.write(QStringLiteral("four.zvr"), zvrBytes(written, {}, {}));

    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QFuture<std::size_t> opened = QtConcurrent::run([path] {
        const auto read = IO::ZvrFileReadWrite::readWithChecksum(path);
        return read.content.experiment.chamberCount();
    });
    Vostra::TestSupport::requireFinishedInTime(opened, std::chrono::seconds(30), "the open waits for the thread it runs on");
    pool->setMaxThreadCount(threads);
    EXPECT_EQ(opened.result(), 4U);
}

} // namespace
