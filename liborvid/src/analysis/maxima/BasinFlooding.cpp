#include "liborvid/analysis/maxima/BasinFlooding.h"

#include "imageprocessing/LargeBuffer.h"
#include "imageprocessing/Parallel.h"
#include "liborvid/analysis/maxima/MarkerFlooding.h"
#include "libutils/Contract.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

namespace {

using Labels = LibImageProcessing::LargeVector<std::uint32_t>;

// More bands than workers, so that none is left to flood alone at the end, and few enough
// that the rows a band's basins reach below it stay a small part of its flood.
constexpr std::size_t bandCount = 32;
constexpr std::uint32_t noBand = std::numeric_limits<std::uint32_t>::max();

// The first and last row of a basin.
struct RowSpan {
    std::uint32_t first = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t last = 0;

    bool empty() const { return first > last; }
    void add(const RowSpan& other)
    {
        first = std::min(first, other.first);
        last = std::max(last, other.last);
    }
};

// The rows of every basin, indexed by label, gathered by parts of the image on the workers.
std::vector<RowSpan> basinRows(const BasinFloodingInput& in)
{
    const std::size_t parts = std::min<std::size_t>(in.height, 8);
    std::vector<std::vector<RowSpan>> byPart(parts);
    LibImageProcessing::parallelFor(parts, [&](std::size_t part) {
        std::vector<RowSpan>& rows = byPart[part];
        rows.resize(in.background);
        for (std::size_t y = in.height * part / parts; y < in.height * (part + 1) / parts; ++y) {
            const std::uint32_t* row = in.basins + y * in.width;
            std::uint32_t previous = 0;
            for (std::size_t x = 0; x < in.width; ++x) {
                const std::uint32_t label = row[x];
                if (label == previous) {
                    continue;
                }
                VEXOR_EXPECTS(label < in.background);
                previous = label;
                rows[label].first = std::min(rows[label].first, static_cast<std::uint32_t>(y));
                rows[label].last = static_cast<std::uint32_t>(y);
            }
        }
    });
    std::vector<RowSpan> rows = std::move(byPart.front());
    for (std::size_t part = 1; part < parts; ++part) {
        for (std::size_t label = 1; label < rows.size(); ++label) {
            rows[label].add(byPart[part][label]);
        }
    }
    return rows;
}

// The bands of rows, and the band each basin belongs to: the one that holds its first row.
// A band floods its own rows and those its basins reach below them, with one row more on
// either side for the lines around its basins.
class Bands {
public:
    explicit Bands(const BasinFloodingInput& in)
        : m_count(std::min(in.height, bandCount)), m_height(in.height), m_owner(in.background, noBand),
          m_lastRow(m_count, 0), m_hasBasins(m_count, false)
    {
        const std::vector<RowSpan> rows = basinRows(in);
        for (std::size_t label = 1; label < rows.size(); ++label) {
            if (rows[label].empty()) {
                continue;
            }
            const std::size_t band = bandOf(rows[label].first);
            m_owner[label] = static_cast<std::uint32_t>(band);
            m_lastRow[band] = std::max<std::size_t>(m_lastRow[band], rows[label].last);
            m_hasBasins[band] = true;
        }
    }

    std::size_t count() const { return m_count; }
    bool hasBasins(std::size_t band) const { return m_hasBasins[band]; }
    bool owns(std::size_t band, std::uint32_t basin) const { return m_owner[basin] == band; }

    // Calls `visit(i, own)` for the `count` pixels from `basins` on, `own` telling whether the
    // pixel lies in a basin of the band. (A basin's pixels come in runs along the rows.)
    template <class Visit>
    void forEachPixel(std::size_t band, const std::uint32_t* basins, std::size_t count, Visit&& visit) const
    {
        std::uint32_t basin = 0;
        bool own = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (basins[i] != basin) {
                basin = basins[i];
                own = owns(band, basin);
            }
            visit(i, own);
        }
    }

    // The rows the band floods, from `top` to `bottom`.
    std::size_t top(std::size_t band) const
    {
        const std::size_t first = firstRow(band);
        return first == 0 ? 0 : first - 1;
    }
    std::size_t bottom(std::size_t band) const { return std::min(m_height - 1, m_lastRow[band] + 1); }

private:
    std::size_t firstRow(std::size_t band) const { return m_height * band / m_count; }
    // The band whose rows [firstRow(band), firstRow(band + 1)) hold row y.
    std::size_t bandOf(std::size_t y) const { return (m_count * (y + 1) + m_height - 1) / m_height - 1; }

    std::size_t m_count;
    std::size_t m_height;
    std::vector<std::uint32_t> m_owner; // by label
    std::vector<std::size_t> m_lastRow;
    std::vector<bool> m_hasBasins;
};

// The working memory of one band's floods, kept from band to band: memory touched for the
// first time costs a page fault a page.
struct BandMemory {
    MarkerFlooding flooding;
    Labels labels;
};

// One band memory for each worker at work, handed from band to band.
class BandMemories {
public:
    std::unique_ptr<BandMemory> take()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.empty()) {
            return std::make_unique<BandMemory>();
        }
        std::unique_ptr<BandMemory> memory = std::move(m_free.back());
        m_free.pop_back();
        return memory;
    }

    void give(std::unique_ptr<BandMemory> memory)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(std::move(memory));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<BandMemory>> m_free;
};

// `count` labels, in memory of its own once it has to grow (returned to the system when
// released, see LargeBuffer.h), of the size they need, not twice what it had.
void resizeLabels(Labels& labels, std::size_t count)
{
    if (labels.capacity() < count) {
        labels = Labels();
        labels.reserve(std::max(count, LibUtils::kLargeBufferBytes / sizeof(std::uint32_t)));
    }
    labels.resize(count);
}

// Both floods of the band's rows, each in place, its basins' pixels written to `labels`. The
// pixels of other basins are markers with the background's label, as the lines are: none is
// beside a pixel of the band's basins, so none is ever queued.
void floodBand(const BasinFloodingInput& in, const Bands& bands, std::size_t band, BandMemory& memory,
               std::uint32_t* labels)
{
    const std::size_t offset = bands.top(band) * in.width;
    const std::size_t rows = bands.bottom(band) - bands.top(band) + 1;
    const std::size_t count = rows * in.width;
    const std::uint32_t* basins = in.basins + offset;
    std::uint32_t* own = labels + offset;
    resizeLabels(memory.labels, count);
    std::uint32_t* flooded = memory.labels.data();
    bands.forEachPixel(band, basins, count,
                       [&](std::size_t i, bool isOwn) { flooded[i] = isOwn ? own[i] : in.background; });
    const FloodingOptions options{in.fullyConnected, false};
    memory.flooding.flood({in.zoneGrey + offset, flooded, in.width, rows}, options, flooded);
    // Of the background, the lines (and the other basins) stay markers.
    bands.forEachPixel(band, basins, count, [&](std::size_t i, bool isOwn) {
        flooded[i] = isOwn && flooded[i] == in.background ? 0 : flooded[i];
    });
    memory.flooding.flood({in.backgroundGrey + offset, flooded, in.width, rows}, options, flooded);
    bands.forEachPixel(band, basins, count, [&](std::size_t i, bool isOwn) {
        if (isOwn) {
            own[i] = flooded[i];
        }
    });
}

} // namespace

void floodZonesAndBackground(const BasinFloodingInput& input, std::uint32_t* labels)
{
    if (input.width == 0 || input.height == 0) {
        return;
    }
    VEXOR_EXPECTS(input.basins && input.zoneGrey && input.backgroundGrey && labels);
    VEXOR_EXPECTS(input.background > 0);
    const Bands bands(input);
    BandMemories memories;
    LibImageProcessing::parallelFor(bands.count(), [&](std::size_t band) {
        if (!bands.hasBasins(band)) {
            return;
        }
        std::unique_ptr<BandMemory> memory = memories.take();
        floodBand(input, bands, band, *memory, labels);
        memories.give(std::move(memory));
    });
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
