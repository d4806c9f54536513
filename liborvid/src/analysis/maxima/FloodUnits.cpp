#include "FloodUnits.h"
#include "WorkerMemories.h"

#include "imageprocessing/Parallel.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <utility>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima::Flooding {

namespace {

constexpr std::uint8_t topLevel = 255;
constexpr std::size_t levelsBelowTop = topLevel;

// Whether the flood can reach a cell below the top level: it is darker than the top, or a
// marker.
template <class Cell> bool belowTop(const Cell& cell)
{
    return cell.grey() < topLevel || cell.label() != 0;
}

// The bands of rows the units are labelled in and grouped by: a unit belongs to the job of the
// band where its first pixel (in row-major order) lies.
class Bands {
public:
    explicit Bands(std::size_t height)
        : m_rows(std::max<std::size_t>(2, (height + maxCount - 1) / maxCount)), m_count((height + m_rows - 1) / m_rows)
    {
    }

    static constexpr std::size_t maxCount = 255;

    std::size_t count() const { return m_count; }
    std::size_t firstRow(std::size_t band) const { return band * m_rows; }
    std::size_t endRow(std::size_t band, std::size_t height) const { return std::min(height, (band + 1) * m_rows); }
    std::size_t bandOfRow(std::size_t y) const { return y / m_rows; }

private:
    std::size_t m_rows;
    std::size_t m_count;
};

// What the jobs flood: for each job, its markers in row-major order, its pixels below the top
// and the last row they reach.
struct Jobs {
    std::vector<std::vector<PixelIndex>> markers;
    std::vector<std::size_t> pixels;
    std::vector<std::size_t> lastRow;
};

// The units, from the runs of their pixels in each row: the runs are found and joined by
// union-find in bands of rows side by side, then over the bands' borders. A unit's root is its
// first run in row-major order.
template <class Cell> class UnitLabelling {
public:
    UnitLabelling(PaddedCells<Cell, TileLayout>& cells, const Bands& bands, bool fullyConnected)
        : m_cells(cells), m_bands(bands), m_width(cells.width()), m_height(cells.height()),
          m_fullyConnected(fullyConnected), m_bandRuns(bands.count())
    {
    }

    Jobs jobs()
    {
        LibImageProcessing::parallelFor(m_bands.count(), [&](std::size_t band) { findRuns(band); });
        numberRuns();
        LibImageProcessing::parallelFor(m_bands.count(), [&](std::size_t band) { joinRows(band); });
        joinBands();
        return gatherJobs();
    }

private:
    struct Run {
        std::uint32_t first; // the first pixel and one past the last in its row
        std::uint32_t end;
    };

    // A band's runs row by row (`rowStart` one entry per row and one past the last) and the
    // markers in row-major order with the run each lies in.
    struct BandRuns {
        std::vector<Run> runs;
        std::vector<std::size_t> rowStart;
        std::vector<std::pair<PixelIndex, std::uint32_t>> markers;
        std::uint32_t firstRun = 0; // the number of its first run among all
    };

    void findRuns(std::size_t band)
    {
        BandRuns& b = m_bandRuns[band];
        for (std::size_t y = m_bands.firstRow(band); y < m_bands.endRow(band, m_height); ++y) {
            b.rowStart.push_back(b.runs.size());
            bool inRun = false;
            for (std::size_t x = 0; x < m_width; ++x) {
                const PixelIndex pixel = m_cells.index(x, y);
                const Cell& cell = m_cells[pixel];
                const bool in = belowTop(cell);
                if (in != inRun) {
                    if (in) {
                        b.runs.push_back({static_cast<std::uint32_t>(x), 0});
                    } else {
                        b.runs.back().end = static_cast<std::uint32_t>(x);
                    }
                    inRun = in;
                }
                if (cell.label() != 0) {
                    b.markers.emplace_back(pixel, static_cast<std::uint32_t>(b.runs.size() - 1));
                }
            }
            if (inRun) {
                b.runs.back().end = static_cast<std::uint32_t>(m_width);
            }
        }
        b.rowStart.push_back(b.runs.size());
    }

    void numberRuns()
    {
        std::uint32_t count = 0;
        for (BandRuns& b : m_bandRuns) {
            b.firstRun = count;
            count += static_cast<std::uint32_t>(b.runs.size());
        }
        m_parents.resize(count);
        m_runRow.resize(count);
    }

    // Parents always precede their children: a root is the first run of its tree.
    std::uint32_t root(std::uint32_t run)
    {
        while (m_parents[run] != run) {
            m_parents[run] = m_parents[m_parents[run]];
            run = m_parents[run];
        }
        return run;
    }

    void unite(std::uint32_t a, std::uint32_t b)
    {
        const std::uint32_t ra = root(a);
        const std::uint32_t rb = root(b);
        if (ra != rb) {
            m_parents[std::max(ra, rb)] = std::min(ra, rb);
        }
    }

    // Calls `join(upper, lower)` for the runs of two rows that touch, given as ranges of runs.
    template <class Join>
    void forEachTouching(const Run* upper, std::size_t upperCount, std::uint32_t upperFirst, const Run* lower,
                         std::size_t lowerCount, std::uint32_t lowerFirst, Join&& join) const
    {
        // Diagonal neighbours touch when fully connected.
        const std::uint32_t reach = m_fullyConnected ? 1 : 0;
        std::size_t u = 0;
        for (std::size_t l = 0; l < lowerCount; ++l) {
            while (u < upperCount && upper[u].end + reach <= lower[l].first) {
                ++u;
            }
            for (std::size_t k = u; k < upperCount && upper[k].first < lower[l].end + reach; ++k) {
                join(upperFirst + static_cast<std::uint32_t>(k), lowerFirst + static_cast<std::uint32_t>(l));
            }
        }
    }

    void joinRows(std::size_t band)
    {
        const BandRuns& b = m_bandRuns[band];
        const std::size_t rows = b.rowStart.size() - 1;
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t k = b.rowStart[r]; k < b.rowStart[r + 1]; ++k) {
                const auto run = static_cast<std::uint32_t>(b.firstRun + k);
                m_parents[run] = run;
                m_runRow[run] = static_cast<std::uint32_t>(m_bands.firstRow(band) + r);
            }
            if (r > 0) {
                // Pointers, not references: a row without runs may lie at the end of the band's runs.
                forEachTouching(b.runs.data() + b.rowStart[r - 1], b.rowStart[r] - b.rowStart[r - 1],
                                static_cast<std::uint32_t>(b.firstRun + b.rowStart[r - 1]), b.runs.data() + b.rowStart[r],
                                b.rowStart[r + 1] - b.rowStart[r],
                                static_cast<std::uint32_t>(b.firstRun + b.rowStart[r]),
                                [&](std::uint32_t upper, std::uint32_t lower) { unite(upper, lower); });
            }
        }
    }

    void joinBands()
    {
        for (std::size_t band = 1; band < m_bandRuns.size(); ++band) {
            const BandRuns& above = m_bandRuns[band - 1];
            const BandRuns& below = m_bandRuns[band];
            const std::size_t last = above.rowStart.size() - 2;
            forEachTouching(above.runs.data() + above.rowStart[last], above.rowStart[last + 1] - above.rowStart[last],
                            static_cast<std::uint32_t>(above.firstRun + above.rowStart[last]), below.runs.data(),
                            below.rowStart[1], below.firstRun,
                            [&](std::uint32_t upper, std::uint32_t lower) { unite(upper, lower); });
        }
        for (std::size_t run = 0; run < m_parents.size(); ++run) {
            m_parents[run] = m_parents[m_parents[run]];
        }
    }

    Jobs gatherJobs() const
    {
        const std::size_t count = m_bands.count();
        Jobs jobs{std::vector<std::vector<PixelIndex>>(count), std::vector<std::size_t>(count, 0),
                  std::vector<std::size_t>(count, 0)};
        // Every run's unit, and so its job, is known: the markers go to their jobs band by band.
        for (std::size_t band = 0; band < count; ++band) {
            const BandRuns& b = m_bandRuns[band];
            for (std::size_t k = 0; k < b.runs.size(); ++k) {
                const std::uint32_t run = b.firstRun + static_cast<std::uint32_t>(k);
                const std::size_t job = m_bands.bandOfRow(m_runRow[m_parents[run]]);
                jobs.pixels[job] += b.runs[k].end - b.runs[k].first;
                jobs.lastRow[job] = std::max<std::size_t>(jobs.lastRow[job], m_runRow[run]);
            }
            for (const auto& [cell, k] : b.markers) {
                jobs.markers[m_bands.bandOfRow(m_runRow[m_parents[b.firstRun + k]])].push_back(cell);
            }
        }
        return jobs;
    }

    PaddedCells<Cell, TileLayout>& m_cells;
    const Bands& m_bands;
    std::size_t m_width;
    std::size_t m_height;
    bool m_fullyConnected;
    std::vector<BandRuns> m_bandRuns;
    std::vector<std::uint32_t> m_parents;
    std::vector<std::uint32_t> m_runRow;
};

// What a job's flood queued, record by record: one record for each marker whose scan queued a
// pixel (`initialMarkers`), then one for each pixel served, in the order of the job's flood.
// A record holds the number of pixels of the units it queued and the levels they joined, and
// the outer pixels it reached (each once per job).
// Each job's counts and levels lie in a stretch of one buffer of two bytes per pixel below the
// top: a job has no more records, and queues no more pixels, than its units have pixels.
struct JobRecords {
    std::vector<PixelIndex> initialMarkers; // their ranks in row-major order (TileLayout::rowMajorRank)
    std::uint8_t* counts = nullptr;         // units' pixels | outer pixels << 4
    std::size_t recordCount = 0;
    std::uint8_t* levels = nullptr;
    std::size_t levelCount = 0;
    std::vector<PixelIndex> outerPixels;
    std::array<std::size_t, levelsBelowTop> queuedPerLevel{};
};

// A job's working memory, kept for the next job of the worker that takes it.
struct JobMemory {
    std::array<std::vector<PixelIndex>, levelsBelowTop> levels;
    std::vector<std::uint64_t> outerSeen;
};

// One job's flood below the top level, in the image's cells: it writes the cells of its units
// only and reads, of the outer cells, what no job writes.
template <bool fullyConnected, class Cell> class JobFlood {
    // As in the whole flood: the neighbourhoods of the pixels to serve next are fetched ahead.
    static constexpr std::size_t lookAhead = 32;

public:
    JobFlood(PaddedCells<Cell, TileLayout>& cells, const Neighbourhood<fullyConnected, TileLayout>& neighbours,
             JobMemory& memory, std::size_t firstRow, std::size_t lastRow, JobRecords& records)
        : m_cells(cells), m_neighbours(neighbours), m_memory(memory), m_records(records),
          m_firstCell(cells.layout().rowsBegin(firstRow))
    {
        // Outer pixels lie from the row above the first one to the row below the last one (rows
        // firstRow and lastRow + 2 of the bordered image).
        const std::size_t bits = cells.layout().rowsEnd(lastRow + 2) - m_firstCell;
        m_memory.outerSeen.assign((bits + 63) / 64, 0);
        for (auto& level : m_memory.levels) {
            level.clear();
        }
    }

    void run(const std::vector<PixelIndex>& markers)
    {
        for (const PixelIndex marker : markers) {
            m_cells[marker].setQueued();
            std::uint8_t& counts = m_records.counts[m_records.recordCount];
            counts = 0;
            m_neighbours.forEach(marker, [&](PixelIndex q) {
                const Cell& neighbour = m_cells[q];
                if (!neighbour.queued() && neighbour.label() == 0) {
                    reach(neighbour.grey(), q, counts);
                }
                return true;
            });
            if (counts != 0) {
                ++m_records.recordCount;
                m_records.initialMarkers.push_back(static_cast<PixelIndex>(m_cells.layout().rowMajorRank(marker)));
            }
        }
        for (std::size_t level = 0; level < levelsBelowTop; ++level) {
            std::vector<PixelIndex>& queue = m_memory.levels[level];
            for (std::size_t i = 0; i < queue.size(); ++i) {
                if (i + lookAhead < queue.size()) {
                    m_cells.prefetchNeighbourhood(queue[i + lookAhead]);
                }
                serve(static_cast<std::uint8_t>(level), queue[i]);
            }
        }
    }

private:
    void serve(std::uint8_t level, PixelIndex pixel)
    {
        std::uint8_t& counts = m_records.counts[m_records.recordCount++];
        counts = 0;
        bool collision = false;
        const std::uint32_t label = labelWhenServed(m_cells, m_neighbours, pixel, collision);
        if (collision) {
            return;
        }
        m_cells[pixel].setLabel(label);
        m_neighbours.forEach(pixel, [&](PixelIndex q) {
            const Cell& neighbour = m_cells[q];
            if (!neighbour.queued()) {
                reach(std::max(level, neighbour.grey()), q, counts);
            }
            return true;
        });
    }

    // A pixel of the job's units joins the queue of its level; an outer pixel is recorded the
    // first time the job reaches it, and left as it is.
    void reach(std::uint8_t level, PixelIndex pixel, std::uint8_t& counts)
    {
        if (level < topLevel) {
            m_cells[pixel].setQueued();
            m_memory.levels[level].push_back(pixel);
            m_records.levels[m_records.levelCount++] = level;
            ++m_records.queuedPerLevel[level];
            counts = static_cast<std::uint8_t>(counts + 1);
            return;
        }
        const std::size_t bit = pixel - m_firstCell;
        std::uint64_t& word = m_memory.outerSeen[bit / 64];
        const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
        if ((word & mask) == 0) {
            word |= mask;
            m_records.outerPixels.push_back(pixel);
            counts = static_cast<std::uint8_t>(counts + 16);
        }
    }

    PaddedCells<Cell, TileLayout>& m_cells;
    const Neighbourhood<fullyConnected, TileLayout>& m_neighbours;
    JobMemory& m_memory;
    JobRecords& m_records;
    std::size_t m_firstCell;
};

// The whole flood's queue below the top level replayed on the jobs' records: jobs stand for
// their pixels (a job's pixels come out of the queue in the order its flood served them), and
// the outer pixels join the top level's queue in the whole flood's order.
class QueueReplay {
public:
    // `jobs` has room for one byte per pixel the jobs queued.
    QueueReplay(const std::vector<JobRecords>& records, std::size_t cellCount, HierarchicalQueue& queue,
                std::uint8_t* jobs)
        : m_records(records), m_cursors(records.size()), m_outerQueued((cellCount + 63) / 64, 0), m_queue(queue),
          m_jobs(jobs)
    {
        std::size_t total = 0;
        for (std::size_t level = 0; level < levelsBelowTop; ++level) {
            m_next[level] = total;
            for (const JobRecords& job : records) {
                total += job.queuedPerLevel[level];
            }
        }
    }

    void run()
    {
        // The markers' scan, merged over the jobs in row-major order.
        using Head = std::pair<PixelIndex, std::size_t>;
        std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
        std::vector<std::size_t> scanned(m_records.size(), 0);
        for (std::size_t job = 0; job < m_records.size(); ++job) {
            if (!m_records[job].initialMarkers.empty()) {
                heads.emplace(m_records[job].initialMarkers.front(), job);
            }
        }
        while (!heads.empty()) {
            const std::size_t job = heads.top().second;
            heads.pop();
            replayRecord(job);
            if (++scanned[job] < m_records[job].initialMarkers.size()) {
                heads.emplace(m_records[job].initialMarkers[scanned[job]], job);
            }
        }
        std::size_t first = 0;
        for (std::size_t level = 0; level < levelsBelowTop; ++level) {
            // The end read anew: serving a level queues pixels at its end.
            for (std::size_t i = first; i < m_next[level]; ++i) {
                replayRecord(m_jobs[i]);
            }
            first = m_next[level];
        }
    }

    // The outer pixels queued, a bit for each cell.
    std::vector<std::uint64_t> takeOuterQueued() { return std::move(m_outerQueued); }

private:
    struct Cursor {
        std::size_t record = 0;
        std::size_t level = 0;
        std::size_t outer = 0;
    };

    void replayRecord(std::size_t job)
    {
        const JobRecords& records = m_records[job];
        Cursor& cursor = m_cursors[job];
        const std::uint8_t counts = records.counts[cursor.record++];
        for (unsigned n = counts & 15u; n > 0; --n) {
            m_jobs[m_next[records.levels[cursor.level++]]++] = static_cast<std::uint8_t>(job);
        }
        for (unsigned n = counts >> 4; n > 0; --n) {
            const PixelIndex pixel = records.outerPixels[cursor.outer++];
            std::uint64_t& word = m_outerQueued[pixel / 64];
            const std::uint64_t mask = std::uint64_t{1} << (pixel % 64);
            if ((word & mask) == 0) {
                word |= mask;
                m_queue.push(topLevel, pixel);
            }
        }
    }

    const std::vector<JobRecords>& m_records;
    std::vector<Cursor> m_cursors;
    std::vector<std::uint64_t> m_outerQueued;
    HierarchicalQueue& m_queue;
    // The queue's entries by level, each level's in one stretch: where the next one goes.
    std::array<std::size_t, levelsBelowTop> m_next{};
    std::uint8_t* m_jobs;
};
static_assert(Bands::maxCount <= 256, "jobs stand for their pixels in one byte");

// Whether side-by-side jobs can beat the whole flood: more than one worker, and no job holding
// most of what lies below the top level.
bool splitPays(const Jobs& jobs)
{
    std::size_t total = 0;
    std::size_t largest = 0;
    for (const std::size_t pixels : jobs.pixels) {
        total += pixels;
        largest = std::max(largest, pixels);
    }
    return largest * 2 <= total;
}

} // namespace

template <bool fullyConnected, class Cell>
bool floodWithLinesByUnits(PaddedCells<Cell, TileLayout>& cells, MarkerFlooding::QueueMemory& queues,
                           std::uint32_t* labels, bool onlyWhereItPays)
{
    if (onlyWhereItPays && cv::getNumThreads() <= 1) {
        return false;
    }
    const Bands bands(cells.height());
    const Jobs jobs = UnitLabelling<Cell>(cells, bands, fullyConnected).jobs();
    if (onlyWhereItPays && !splitPays(jobs)) {
        return false;
    }

    const Neighbourhood<fullyConnected, TileLayout> neighbours(cells.layout());
    std::vector<JobRecords> records(bands.count());
    std::size_t unitPixels = 0;
    for (const std::size_t pixels : jobs.pixels) {
        unitPixels += pixels;
    }
    // The records' counts and levels and the replay's queue take three bytes per unit pixel.
    // They lie at the end of the labels' buffer, free again, when the top level's queue, the
    // one the replay fills from its front, leaves room: it holds outer pixels only.
    const std::size_t bytes = 3 * unitPixels;
    const std::size_t outerPixels = cells.pixelCount() - unitPixels;
    LibImageProcessing::LargeVector<std::uint8_t> ownBytes;
    std::uint8_t* recordBytes = nullptr;
    if (HierarchicalQueue::entriesTaken(outerPixels) * sizeof(PixelIndex) + bytes <=
        cells.pixelCount() * sizeof(PixelIndex)) {
        recordBytes = reinterpret_cast<std::uint8_t*>(labels) + cells.pixelCount() * sizeof(PixelIndex) - bytes;
    } else {
        ownBytes.resize(bytes);
        recordBytes = ownBytes.data();
    }
    {
        std::uint8_t* next = recordBytes;
        for (std::size_t job = 0; job < bands.count(); ++job) {
            records[job].counts = next;
            records[job].levels = next + jobs.pixels[job];
            records[job].outerPixels.reserve(jobs.pixels[job] / 2);
            next += 2 * jobs.pixels[job];
        }
    }
    {
        WorkerMemories<JobMemory> pool;
        LibImageProcessing::parallelFor(bands.count(), [&](std::size_t job) {
            if (jobs.markers[job].empty()) {
                return;
            }
            std::unique_ptr<JobMemory> memory = pool.take();
            JobFlood<fullyConnected, Cell>(cells, neighbours, *memory, bands.firstRow(job), jobs.lastRow[job],
                                           records[job])
                .run(jobs.markers[job]);
            pool.give(std::move(memory));
        });
    }

    // The queue's blocks, from the front of the labels' buffer.
    HierarchicalQueue queue(queues, labels, cells.pixelCount());
    std::vector<std::uint64_t> queued;
    {
        QueueReplay replay(records, cells.cellCount(), queue, recordBytes + 2 * unitPixels);
        replay.run();
        queued = replay.takeOuterQueued();
    }
    records = {};
    ownBytes = {};
    constexpr std::size_t wordsPerPart = 1024;
    LibImageProcessing::parallelForEach(queued.size(), wordsPerPart, [&](std::size_t w) {
        for (std::uint64_t word = queued[w]; word != 0; word &= word - 1) {
            cells[static_cast<PixelIndex>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(word)))].setQueued();
        }
    });
    serveWithLines(cells, neighbours, queue);
    return true;
}

template bool floodWithLinesByUnits<true>(PaddedCells<MarkerFlooding::PackedCell, TileLayout>&,
                                          MarkerFlooding::QueueMemory&, std::uint32_t*, bool);
template bool floodWithLinesByUnits<false>(PaddedCells<MarkerFlooding::PackedCell, TileLayout>&,
                                           MarkerFlooding::QueueMemory&, std::uint32_t*, bool);
template bool floodWithLinesByUnits<true>(PaddedCells<MarkerFlooding::WideCell, TileLayout>&,
                                          MarkerFlooding::QueueMemory&, std::uint32_t*, bool);
template bool floodWithLinesByUnits<false>(PaddedCells<MarkerFlooding::WideCell, TileLayout>&,
                                           MarkerFlooding::QueueMemory&, std::uint32_t*, bool);

} // namespace Vostra::LibOrvid::Analysis::Maxima::Flooding
