#pragma once
// The processed droplets of one chamber or of a list of chambers walked as one sequence.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/pipeline/BufferModel.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

// A forward iterator over the buffers of a list of chambers, in list order, that skips
// chambers without droplets. It refers to the buffer list and the chamber list of the range
// that made it and stays valid as long as that range exists.
class MultiChamberDropletIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = LibOrvid::DropletWithZones;
    using difference_type = std::ptrdiff_t;
    using pointer = const LibOrvid::DropletWithZones*;
    using reference = const LibOrvid::DropletWithZones&;

    // The null iterator.
    MultiChamberDropletIterator() = default;
    // On the first droplet of the chamber at `listPosition` of `chambers` or, when that chamber
    // has none, of the next chamber in the list that has one; the end when none follows.
    MultiChamberDropletIterator(const DropletPipeline::AggregatorModel& buffers,
                                const std::vector<std::size_t>& chambers, std::size_t listPosition);

    reference operator*() const { return *m_current; }
    pointer operator->() const { return m_current; }
    MultiChamberDropletIterator& operator++();
    MultiChamberDropletIterator operator++(int);
    // Iterators of different buffer lists are never equal.
    friend bool operator==(const MultiChamberDropletIterator& a, const MultiChamberDropletIterator& b)
    {
        return a.m_buffers == b.m_buffers && a.m_list_position == b.m_list_position && a.m_current == b.m_current;
    }
    friend bool operator!=(const MultiChamberDropletIterator& a, const MultiChamberDropletIterator& b)
    {
        return !(a == b);
    }

    // The chamber number of the current droplet; the iterator must not be at the end.
    std::size_t chamber() const;

private:
    void settleOnDroplet();

    const DropletPipeline::AggregatorModel* m_buffers = nullptr;
    const std::vector<std::size_t>* m_chamber_list = nullptr;
    // Position in the chamber list; the list's size at the end.
    std::size_t m_list_position = 0;
    const LibOrvid::DropletWithZones* m_current = nullptr;
    const LibOrvid::DropletWithZones* m_chamber_end = nullptr;
};

// A walk over chambers that keeps its buffer list alive: readers may hold it while the
// pipelines publish newer buffers.
class MultiChamberDropletRange {
public:
    // Every chamber number must be below the number of buffers (contract). An empty list gives
    // an empty range.
    MultiChamberDropletRange(DropletPipeline::BufferList buffers, std::vector<std::size_t> chambers);
    // Moving keeps the iterators valid (the lists stay where they are); copies are not made.
    MultiChamberDropletRange(MultiChamberDropletRange&&) = default;
    MultiChamberDropletRange& operator=(MultiChamberDropletRange&&) = default;
    MultiChamberDropletRange(const MultiChamberDropletRange&) = delete;
    MultiChamberDropletRange& operator=(const MultiChamberDropletRange&) = delete;

    MultiChamberDropletIterator begin() const;
    MultiChamberDropletIterator end() const;
    // Sum of the listed chambers' droplet counts.
    std::size_t size() const;
    const std::vector<std::size_t>& chambers() const { return *m_chambers; }

private:
    DropletPipeline::BufferList m_buffers;
    std::unique_ptr<const std::vector<std::size_t>> m_chambers;
};

MultiChamberDropletRange makeMultiChamberDropletRange(DropletPipeline::BufferList buffers,
                                                      std::vector<std::size_t> chambers);
MultiChamberDropletRange makeChamberDropletRange(DropletPipeline::BufferList buffers, std::size_t chamber);
// Every chamber of the buffer list, in chamber order.
MultiChamberDropletRange makeAllChambersDropletRange(DropletPipeline::BufferList buffers);

// The chamber numbers of `chambers`, in list order: the list that a walk over them takes.
std::vector<std::size_t> chamberNumbers(const std::vector<LibOrvid::Index>& chambers);

} // namespace Vostra::LibOrvidQt::Data
