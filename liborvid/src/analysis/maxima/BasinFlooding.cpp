#include "liborvid/analysis/maxima/BasinFlooding.h"

#include "imageprocessing/LargeBuffer.h"
#include "imageprocessing/Parallel.h"
#include "liborvid/analysis/maxima/MarkerFlooding.h"
#include "libutils/Contract.h"
#include "WorkerMemories.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

namespace {

using Labels = LibImageProcessing::LargeVector<std::uint32_t>;
using Grey = std::vector<std::uint8_t>;

// More bands than workers, so that none is left to flood alone at the end, and few enough
// that the rows a band's basins reach below it stay a small part of its flood.
constexpr std::size_t bandCount = 16;
constexpr std::uint32_t noPart = std::numeric_limits<std::uint32_t>::max();

// The columns and rows of a part of the image, bounds included.
struct Box {
    std::size_t left = std::numeric_limits<std::size_t>::max();
    std::size_t right = 0;
    std::size_t top = std::numeric_limits<std::size_t>::max();
    std::size_t bottom = 0;

    bool empty() const { return left > right; }
    std::size_t width() const { return right - left + 1; }
    std::size_t height() const { return bottom - top + 1; }
    void add(const Box& other)
    {
        left = std::min(left, other.left);
        right = std::max(right, other.right);
        top = std::min(top, other.top);
        bottom = std::max(bottom, other.bottom);
    }
    void addRun(std::size_t x0, std::size_t x1, std::size_t y) { add({x0, x1, y, y}); }
    bool holds(const Box& other) const
    {
        return left <= other.left && right >= other.right && top <= other.top && bottom >= other.bottom;
    }
    // One pixel more on every side, within an image of that size.
    Box widened(std::size_t imageWidth, std::size_t imageHeight) const
    {
        return {left == 0 ? 0 : left - 1, std::min(imageWidth - 1, right + 1), top == 0 ? 0 : top - 1,
                std::min(imageHeight - 1, bottom + 1)};
    }
};

// The box of every basin, indexed by label, gathered by parts of the image on the workers.
std::vector<Box> basinBoxes(const BasinFloodingInput& in)
{
    const std::size_t parts = std::min<std::size_t>(in.height, 8);
    std::vector<std::vector<Box>> byPart(parts);
    LibImageProcessing::parallelFor(parts, [&](std::size_t part) {
        std::vector<Box>& boxes = byPart[part];
        boxes.resize(in.background);
        for (std::size_t y = in.height * part / parts; y < in.height * (part + 1) / parts; ++y) {
            const std::uint32_t* row = in.basins + y * in.width;
            std::size_t start = 0;
            for (std::size_t x = 1; x <= in.width; ++x) {
                if (x < in.width && row[x] == row[start]) {
                    continue;
                }
                VEXOR_EXPECTS(row[start] < in.background);
                boxes[row[start]].addRun(start, x - 1, y);
                start = x;
            }
        }
    });
    std::vector<Box> boxes = std::move(byPart.front());
    for (std::size_t part = 1; part < parts; ++part) {
        for (std::size_t label = 1; label < boxes.size(); ++label) {
            boxes[label].add(byPart[part][label]);
        }
    }
    return boxes;
}

// The parts of the image flooded on their own, and the part each basin belongs to. A part
// floods the box around its basins, one pixel wider on every side for the lines around them.
// The parts are bands of rows, each with the basins whose first row it holds, and the narrow
// basins that reach further down than a band, as those of a chamber's margins do: each of
// these floods its own box, which spares its band the rows below. A band whose box holds the
// boxes of the bands below it, as when wide basins reach far down, floods their basins too.
class FloodParts {
public:
    explicit FloodParts(const BasinFloodingInput& in)
        : m_bands(std::min(in.height, bandCount)), m_owner(in.background, noPart), m_boxes(m_bands)
    {
        const std::vector<Box> boxes = basinBoxes(in);
        const std::size_t bandHeight = in.height / m_bands;
        for (std::size_t label = 1; label < boxes.size(); ++label) {
            const Box& box = boxes[label];
            if (box.empty()) {
                continue;
            }
            std::size_t part = bandOf(box.top, in.height);
            if (box.height() > bandHeight && box.width() <= in.width / 8) {
                part = m_boxes.size();
                m_boxes.emplace_back();
            }
            m_owner[label] = static_cast<std::uint32_t>(part);
            m_boxes[part].add(box);
        }
        for (Box& box : m_boxes) {
            box = box.empty() ? box : box.widened(in.width, in.height);
        }
        joinHeldBands();
    }

    std::size_t count() const { return m_boxes.size(); }
    // Empty when the part has no basin.
    const Box& box(std::size_t part) const { return m_boxes[part]; }

    // Calls `visit(i, pixel, own)` for the pixels of the part's box in row-major order, i
    // counting them and `pixel` their place in the image, `own` telling whether the pixel lies
    // in a basin of the part. (A basin's pixels come in runs along the rows.)
    template <class Visit>
    void forEachPixel(std::size_t part, const std::uint32_t* basins, std::size_t width, Visit&& visit) const
    {
        const Box& box = m_boxes[part];
        std::uint32_t basin = 0;
        bool own = false;
        std::size_t i = 0;
        for (std::size_t y = box.top; y <= box.bottom; ++y) {
            for (std::size_t pixel = y * width + box.left; pixel <= y * width + box.right; ++pixel, ++i) {
                if (basins[pixel] != basin) {
                    basin = basins[pixel];
                    own = m_owner[basin] == part;
                }
                visit(i, pixel, own);
            }
        }
    }

private:
    void joinHeldBands()
    {
        std::vector<std::uint32_t> joined(m_boxes.size());
        for (std::size_t part = 0; part < joined.size(); ++part) {
            joined[part] = static_cast<std::uint32_t>(part);
        }
        std::size_t holder = noPart;
        for (std::size_t band = 0; band < m_bands; ++band) {
            if (m_boxes[band].empty()) {
                continue;
            }
            if (holder != noPart && m_boxes[holder].holds(m_boxes[band])) {
                joined[band] = static_cast<std::uint32_t>(holder);
                m_boxes[band] = Box();
            } else {
                holder = band;
            }
        }
        for (std::uint32_t& owner : m_owner) {
            owner = owner == noPart ? owner : joined[owner];
        }
    }

    // The band whose rows [height * band / bands, height * (band + 1) / bands) hold row y.
    std::size_t bandOf(std::size_t y, std::size_t height) const
    {
        return (m_bands * (y + 1) + height - 1) / height - 1;
    }

    std::size_t m_bands;
    std::vector<std::uint32_t> m_owner; // by label
    std::vector<Box> m_boxes;
};

// The working memory of one part's floods, kept from part to part: memory touched for the
// first time costs a page fault a page.
struct PartMemory {
    MarkerFlooding flooding;
    Labels labels;
    Grey grey;
    std::vector<std::uint8_t> own; // 1 for the pixels of the part's basins, in the order of its box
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

// The grey levels of a box of the image: the image's own rows when the box spans them,
// copied into `copy` otherwise.
const std::uint8_t* greyOf(const std::uint8_t* grey, std::size_t width, const Box& box, Grey& copy)
{
    if (box.width() == width) {
        return grey + box.top * width;
    }
    copy.resize(box.width() * box.height());
    for (std::size_t y = box.top; y <= box.bottom; ++y) {
        std::copy_n(grey + y * width + box.left, box.width(), copy.data() + (y - box.top) * box.width());
    }
    return copy.data();
}

// Both floods of the part's box, each in place, its basins' pixels written to `labels`. The
// pixels of other basins are markers with the background's label, as the lines are: none is
// beside a pixel of the part's basins, so none is ever queued.
void floodPart(const BasinFloodingInput& in, const FloodParts& parts, std::size_t part, PartMemory& memory,
               std::uint32_t* labels)
{
    const Box& box = parts.box(part);
    const std::size_t count = box.width() * box.height();
    resizeLabels(memory.labels, count);
    std::uint32_t* flooded = memory.labels.data();
    // Which pixels are the part's own is looked up once, for all three passes.
    memory.own.resize(count);
    std::uint8_t* own = memory.own.data();
    parts.forEachPixel(part, in.basins, in.width, [&](std::size_t i, std::size_t pixel, bool isOwn) {
        own[i] = isOwn ? 1 : 0;
        flooded[i] = isOwn ? labels[pixel] : in.background;
    });
    const FloodingOptions options{in.fullyConnected, false};
    memory.flooding.flood({greyOf(in.zoneGrey, in.width, box, memory.grey), flooded, box.width(), box.height()},
                          options, flooded);
    // Of the background, the lines (and the other basins) stay markers.
    for (std::size_t i = 0; i < count; ++i) {
        flooded[i] = own[i] != 0 && flooded[i] == in.background ? 0 : flooded[i];
    }
    memory.flooding.flood({greyOf(in.backgroundGrey, in.width, box, memory.grey), flooded, box.width(), box.height()},
                          options, flooded);
    for (std::size_t y = box.top, i = 0; y <= box.bottom; ++y) {
        std::uint32_t* row = labels + y * in.width;
        for (std::size_t x = box.left; x <= box.right; ++x, ++i) {
            if (own[i] != 0) {
                row[x] = flooded[i];
            }
        }
    }
}

} // namespace

void floodZonesAndBackground(const BasinFloodingInput& input, std::uint32_t* labels)
{
    if (input.width == 0 || input.height == 0) {
        return;
    }
    VEXOR_EXPECTS(input.basins && input.zoneGrey && input.backgroundGrey && labels);
    VEXOR_EXPECTS(input.background > 0);
    const FloodParts parts(input);
    WorkerMemories<PartMemory> memories;
    LibImageProcessing::parallelFor(parts.count(), [&](std::size_t part) {
        if (parts.box(part).empty()) {
            return;
        }
        std::unique_ptr<PartMemory> memory = memories.take();
        floodPart(input, parts, part, *memory, labels);
        memories.give(std::move(memory));
    });
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
