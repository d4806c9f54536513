#pragma once
// A zone's pixels as horizontal runs, row by row.

#include "libutils/Point.h"

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

// The pixels x0 to x1 (both included) of row y.
struct PixelRun {
    std::size_t y = 0;
    std::size_t x0 = 0;
    std::size_t x1 = 0;
};

// Runs held in any contiguous buffer, read in place.
class RunsView {
public:
    RunsView(const PixelRun* begin, std::size_t size) : m_begin(begin), m_size(size) {}
    template <class Runs> RunsView(const Runs& runs) : m_begin(runs.data()), m_size(runs.size()) {}

    const PixelRun* begin() const { return m_begin; }
    const PixelRun* end() const { return m_begin + m_size; }
    const PixelRun& front() const { return *m_begin; }
    const PixelRun& back() const { return m_begin[m_size - 1]; }
    std::size_t size() const { return m_size; }

private:
    const PixelRun* m_begin;
    std::size_t m_size;
};

// The runs of the distinct pixels of the list, in row-major order, each as long as it can be.
// A list in row-major order is read as it stands; any other is sorted first.
std::vector<PixelRun> pixelRuns(const std::vector<LibUtils::SizePoint>& pixels);

} // namespace Vostra::LibOrvid::Analysis::Maxima
