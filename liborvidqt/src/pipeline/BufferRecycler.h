#pragma once
// The droplet storage of chamber buffers that nobody reads any more, kept for the buffers
// built next. A rebuild then writes into memory the process already holds: touching fresh
// pages costs a page fault each, which for a full rebuild costs more than the rebuild itself.
// A storage keeps the droplets its buffer left in it, so that a buffer rezoned from one of the
// same values finds them written already and only writes their zones.

#include "liborvid/analysis/DataModelDroplet.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Vostra::LibOrvidQt::DropletPipeline {

using DropletStorage = std::vector<LibOrvid::DropletWithZones>;

// A storage as its buffer left it: the buffer's droplets, and the values generation they
// carry (SimpleModelBuffer::valuesGeneration; 0 for none).
struct ReleasedStorage {
    DropletStorage droplets;
    std::uint64_t valuesGeneration = 0;
};

// Any thread may give and take.
class BufferRecycler {
public:
    // Keeps at most `limit` storages from now on, the largest ones.
    void setLimit(std::size_t limit);
    // An empty storage: the smallest kept one with room for `count` droplets, else the largest
    // kept one, else a new one.
    DropletStorage take(std::size_t count);
    // The kept storage of the values generation, droplets and all; else an empty one as take
    // gives it, of generation 0.
    ReleasedStorage takeHolding(std::uint64_t valuesGeneration, std::size_t count);
    // Keeps the storage with its droplets, unless the kept ones are as many as the limit and
    // all at least as large.
    void give(ReleasedStorage storage);

private:
    // The entry take chooses; m_kept must not be empty.
    std::vector<ReleasedStorage>::iterator roomiest(std::size_t count);

    std::mutex m_mutex;
    std::size_t m_limit = 0;
    std::vector<ReleasedStorage> m_kept;
};

} // namespace Vostra::LibOrvidQt::DropletPipeline
