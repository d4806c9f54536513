#pragma once
// The droplet storage of chamber buffers that nobody reads any more, kept for the buffers
// built next. A rebuild then writes into memory the process already holds: touching fresh
// pages costs a page fault each, which for a full rebuild costs more than the rebuild itself.

#include "liborvid/analysis/DataModelDroplet.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace Vostra::LibOrvidQt::DropletPipeline {

using DropletStorage = std::vector<LibOrvid::DropletWithZones>;

// Any thread may give and take.
class BufferRecycler {
public:
    // Keeps at most `limit` storages from now on, the largest ones.
    void setLimit(std::size_t limit);
    // An empty storage: the smallest kept one with room for `count` droplets, else the largest
    // kept one, else a new one.
    DropletStorage take(std::size_t count);
    // Drops the storage's droplets and keeps its memory, unless the kept ones are as many as
    // the limit and all at least as large.
    void give(DropletStorage storage);

private:
    std::mutex m_mutex;
    std::size_t m_limit = 0;
    std::vector<DropletStorage> m_kept;
};

} // namespace Vostra::LibOrvidQt::DropletPipeline
