/*
 * Works out how many chamber analyses may run at once on this machine. The bound is the core
 * count, lowered when the memory reported as available in /proc/meminfo holds fewer analyses.
 * Where that file cannot be read or parsed, the cores alone decide.
 */
#include "liborvidqt/analysis/ConcurrentAnalyses.h"

#include "liborvidqt/analysis/ProcessWorkers.h"
#include "libutils/Log.h"
#include "libutils/ProcessCores.h"

#include <QFile>

#include <algorithm>

namespace Vostra::LibOrvidQt {

std::size_t concurrentAnalysisBound(std::size_t cores, const boost::optional<std::uint64_t>& availableBytes,
                                    std::uint64_t bytesPerAnalysis)
{
    std::size_t bound = cores;
    if (availableBytes && bytesPerAnalysis > 0) {
        // With 8 cores, 10 GiB available and 3 GiB per analysis, the integer division gives 3, so
        // the bound drops from 8 to 3.
        bound = std::min<std::uint64_t>(bound, *availableBytes / bytesPerAnalysis);
    }
    // Less memory than one analysis needs gives 0 above; one analysis is still allowed.
    return std::max<std::size_t>(bound, 1);
}

boost::optional<std::uint64_t> memAvailableBytes(const QByteArray& meminfo)
{
    const QByteArray key("MemAvailable:");
    for (const QByteArray& line : meminfo.split('\n')) {
        if (!line.startsWith(key)) {
            continue;
        }
        // "MemAvailable:   2048 kB" becomes the fields "2048" and "kB", which gives 2097152 bytes.
        const QList<QByteArray> fields = line.mid(key.size()).simplified().split(' ');
        bool ok = false;
        const qulonglong kib = fields.value(0).toULongLong(&ok);
        // The upper limit keeps the multiplication by 1024 within 64 bits.
        if (!ok || fields.value(1) != "kB" || kib > (~std::uint64_t{0}) / 1024) {
            return boost::none;
        }
        return std::uint64_t{kib} * 1024;
    }
    return boost::none;
}

std::size_t machineConcurrentAnalysisBound()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    boost::optional<std::uint64_t> available;
    if (file.open(QIODevice::ReadOnly)) {
        available = memAvailableBytes(file.readAll());
    }
    useProcessCores();
    const auto cores = LibUtils::processCoreCount();
    const std::size_t bound = concurrentAnalysisBound(cores, available);
    LibUtils::log(L"Chamber analyses at once: " + std::to_wstring(bound) + L" (" + std::to_wstring(cores) +
                      L" cores, " +
                      (available ? std::to_wstring(*available >> 20) + L" MiB available" : L"available memory unknown") +
                      L")",
                  LibUtils::Info);
    return bound;
}

} // namespace Vostra::LibOrvidQt
