#include "liborvidqt/analysis/ProcessWorkers.h"

#include "imageprocessing/Parallel.h"
#include "libutils/ProcessCores.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gsl/narrow>

#include <algorithm>
#include <climits>
#include <mutex>

namespace Vostra::LibOrvidQt {

void useProcessCores()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const auto cores = std::min<std::size_t>(LibUtils::processCoreCount(), INT_MAX);
        QThreadPool::globalInstance()->setMaxThreadCount(gsl::narrow<int>(cores));
        LibImageProcessing::setWorkerCount(cores);
    });
}

namespace {

void sizePoolsAtStartup()
{
    useProcessCores();
}

Q_COREAPP_STARTUP_FUNCTION(sizePoolsAtStartup)

} // namespace

} // namespace Vostra::LibOrvidQt
