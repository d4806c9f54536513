#pragma once
// How many chamber analyses may run side by side on this machine.

#include <boost/optional.hpp>

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace Vostra::LibOrvidQt {

// What one chamber analysis of a full-size chamber in three channels peaks at, with its
// images and droplets: the peak resident memory above what was resident before, as
// bench/reanalysis measures it (chamber_peak_MiB: 434 to 497 MiB), rounded up.
constexpr std::uint64_t bytesPerChamberAnalysis = std::uint64_t{512} << 20;

// At most `cores`, at most as many as fit into `availableBytes` at `bytesPerAnalysis` each
// (no memory bound without a figure), and at least one.
std::size_t concurrentAnalysisBound(std::size_t cores, const boost::optional<std::uint64_t>& availableBytes,
                                    std::uint64_t bytesPerAnalysis = bytesPerChamberAnalysis);

// The "MemAvailable:" line of a /proc/meminfo text, in bytes; none without one.
boost::optional<std::uint64_t> memAvailableBytes(const QByteArray& meminfo);

// The bound for this process: the cores of its CPU affinity and /proc/meminfo; logged as
// "Chamber analyses at once: <bound> (...)".
std::size_t machineConcurrentAnalysisBound();

} // namespace Vostra::LibOrvidQt
