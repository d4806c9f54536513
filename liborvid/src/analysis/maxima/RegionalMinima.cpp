#include "liborvid/analysis/maxima/RegionalMinima.h"

#include "imageprocessing/LargeBuffer.h"
#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"
#include "libutils/LargeBuffer.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

namespace {

using PixelIndex = std::uint32_t;

constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

// The image with a border of one pixel all round, as bright as can be (it darkens none), so
// that every pixel of the image has all its neighbours in the buffer. Its rows are written by
// bands, side by side.
class PaddedImage {
public:
    PaddedImage(std::size_t width, std::size_t height)
        : m_width(width), m_height(height), m_stride(width + 2), m_bytes((width + 2) * (height + 2)),
          m_levels(static_cast<std::uint8_t*>(LibUtils::allocateLargeBuffer(m_bytes)))
    {
        if (!m_levels) {
            throw std::bad_alloc();
        }
    }
    ~PaddedImage() { LibUtils::releaseLargeBuffer(m_levels, m_bytes); }
    PaddedImage(const PaddedImage&) = delete;
    PaddedImage& operator=(const PaddedImage&) = delete;

    // The rows [firstRow, endRow) of the image, and the border rows they reach.
    void copyRows(const std::uint8_t* grey, std::size_t firstRow, std::size_t endRow)
    {
        const std::uint8_t brightest = std::numeric_limits<std::uint8_t>::max();
        const std::size_t firstPadded = firstRow == 0 ? 0 : firstRow + 1;
        const std::size_t endPadded = endRow == m_height ? m_height + 2 : endRow + 1;
        std::fill(m_levels + firstPadded * m_stride, m_levels + endPadded * m_stride, brightest);
        for (std::size_t y = firstRow; y < endRow; ++y) {
            std::copy(grey + y * m_width, grey + (y + 1) * m_width, m_levels + at(0, y));
        }
    }

    std::size_t at(std::size_t x, std::size_t y) const { return (y + 1) * m_stride + x + 1; }
    std::size_t stride() const { return m_stride; }
    std::size_t size() const { return m_bytes; }
    const std::uint8_t* levels() const { return m_levels; }
    std::uint8_t level(std::size_t x, std::size_t y) const { return m_levels[at(x, y)]; }

private:
    std::size_t m_width;
    std::size_t m_height;
    std::size_t m_stride;
    std::size_t m_bytes;
    std::uint8_t* m_levels;
};

// What the neighbours of each pixel of a row hold, found for a whole row at once with no
// branch: whether one is of the pixel's level, and whether one is darker.
class NeighbourLevels {
public:
    static constexpr std::uint8_t same = 1;
    static constexpr std::uint8_t darker = 2;

    NeighbourLevels(std::size_t width, const std::ptrdiff_t* neighbours, std::size_t neighbourCount)
        : m_kinds(width), m_neighbours(neighbours, neighbours + neighbourCount)
    {
    }

    // For the pixels from `first` on (a row of the padded image, all neighbours in it).
    const std::uint8_t* row(const std::uint8_t* first)
    {
        const std::size_t width = m_kinds.size();
        std::uint8_t* kinds = m_kinds.data();
        std::size_t x = 0;
        for (; x + vectorBytes <= width; x += vectorBytes) {
            const Bytes centre = load(first + x);
            Bytes found{};
            for (const std::ptrdiff_t step : m_neighbours) {
                const Bytes neighbour = load(first + x + step);
                found |= (reinterpret_cast<Bytes>(neighbour == centre) & same) |
                         (reinterpret_cast<Bytes>(neighbour < centre) & darker);
            }
            std::memcpy(kinds + x, &found, vectorBytes);
        }
        for (; x < width; ++x) {
            std::uint8_t found = 0;
            for (const std::ptrdiff_t step : m_neighbours) {
                found |= static_cast<std::uint8_t>((first[x + step] == first[x] ? same : 0) |
                                                   (first[x + step] < first[x] ? darker : 0));
            }
            kinds[x] = found;
        }
        return kinds;
    }

private:
    static constexpr std::size_t vectorBytes = 16;
    using Bytes = std::uint8_t __attribute__((vector_size(vectorBytes)));

    static Bytes load(const std::uint8_t* bytes)
    {
        Bytes result;
        std::memcpy(&result, bytes, vectorBytes);
        return result;
    }

    std::vector<std::uint8_t> m_kinds;
    std::vector<std::ptrdiff_t> m_neighbours;
};

// A plateau found in a band of rows: its first pixel (in row-major order), whether it has no
// darker neighbour, in the band or beyond it, and if so the band's own label of its pixels.
struct Plateau {
    PixelIndex first = 0;
    bool minimum = true;
    std::uint32_t bandLabel = 0;
};

// The plateaus of the rows [firstRow, endRow), gathered without leaving the band: those that
// may be minima, labelled 1 to m in the order of their first pixels, and those that go on in
// the band above or below, which the ids of the pixels of the band's first and last rows name
// (`none` for pixels of no such plateau).
class BandPlateaus {
public:
    BandPlateaus(std::size_t firstRow, std::size_t endRow, std::size_t width)
        : m_firstRow(firstRow), m_endRow(endRow), m_top(width, none), m_bottom(width, none)
    {
    }

    void gather(const PaddedImage& image, const std::ptrdiff_t* neighbours, std::size_t neighbourCount,
                bool skipBrightest, bool openAbove, bool openBelow, std::uint32_t* labels)
    {
        const std::size_t width = m_top.size();
        const std::size_t stride = image.stride();
        const std::uint8_t* levels = image.levels();
        // Which pixels are reached, from the row above the band to the row below it (indices
        // from the start of the row above): the image's border and the rows beyond the band
        // count as reached from the start, the rows of the bands above and below as 2.
        const std::size_t base = m_firstRow * stride;
        LibImageProcessing::LargeVector<std::uint8_t> reached((m_endRow - m_firstRow + 2) * stride);
        std::fill_n(reached.begin(), stride, openAbove ? 2 : 1);
        std::fill(reached.end() - static_cast<std::ptrdiff_t>(stride), reached.end(), openBelow ? 2 : 1);
        for (std::size_t row = 1; row + 1 < reached.size() / stride; ++row) {
            reached[row * stride] = 1;
            reached[row * stride + stride - 1] = 1;
        }
        const std::uint8_t brightest = std::numeric_limits<std::uint8_t>::max();
        std::vector<PixelIndex> queue;
        NeighbourLevels around(width, neighbours, neighbourCount);
        for (std::size_t y = m_firstRow; y < m_endRow; ++y) {
            const std::uint8_t* kinds = around.row(levels + image.at(0, y));
            for (std::size_t x = 0; x < width; ++x) {
                const std::size_t start = image.at(x, y);
                const std::uint8_t level = levels[start];
                if (reached[start - base] || (level == brightest && skipBrightest)) {
                    continue;
                }
                // A pixel without a neighbour of its level is a plateau of its own, a minimum
                // when no neighbour is darker: no other plateau reaches it.
                if ((kinds[x] & NeighbourLevels::same) == 0) {
                    if ((kinds[x] & NeighbourLevels::darker) == 0) {
                        Plateau single;
                        single.first = static_cast<PixelIndex>(start);
                        single.bandLabel = ++m_minima;
                        labels[y * width + x] = m_minima;
                        m_plateaus.push_back(single);
                    }
                    continue;
                }
                Plateau plateau;
                plateau.first = static_cast<PixelIndex>(start);
                bool goesOn = false; // into the band above or below
                // Whether a darker neighbour was met, taken without a branch: which neighbours
                // are darker follows no pattern the processor could predict.
                bool darker = false;
                queue.assign(1, static_cast<PixelIndex>(start));
                reached[start - base] = 1;
                for (std::size_t head = 0; head < queue.size(); ++head) {
                    const std::ptrdiff_t pixel = queue[head];
                    for (std::size_t k = 0; k < neighbourCount; ++k) {
                        const std::size_t next = static_cast<std::size_t>(pixel + neighbours[k]);
                        const std::uint8_t neighbour = levels[next];
                        darker |= neighbour < level;
                        if (neighbour == level) {
                            const std::uint8_t mark = reached[next - base];
                            if (mark == 0) {
                                reached[next - base] = 1;
                                queue.push_back(static_cast<PixelIndex>(next));
                            }
                            goesOn = goesOn || mark == 2;
                        }
                    }
                }
                plateau.minimum = !darker;
                if (!plateau.minimum && !goesOn) {
                    continue;
                }
                const auto id = static_cast<std::uint32_t>(m_plateaus.size());
                if (goesOn) {
                    markEdgeRows(queue, stride, id);
                }
                if (plateau.minimum) {
                    plateau.bandLabel = ++m_minima;
                    for (const PixelIndex pixel : queue) {
                        labels[(pixel / stride - 1) * width + pixel % stride - 1] = m_minima;
                    }
                }
                m_plateaus.push_back(plateau);
            }
        }
    }

    const std::vector<Plateau>& plateaus() const { return m_plateaus; }
    std::uint32_t minima() const { return m_minima; }
    const std::vector<std::uint32_t>& top() const { return m_top; }
    const std::vector<std::uint32_t>& bottom() const { return m_bottom; }

private:
    void markEdgeRows(const std::vector<PixelIndex>& pixels, std::size_t stride, std::uint32_t id)
    {
        for (const PixelIndex pixel : pixels) {
            const std::size_t row = pixel / stride - 1;
            const std::size_t x = pixel % stride - 1;
            if (row == m_firstRow) {
                m_top[x] = id;
            }
            if (row + 1 == m_endRow) {
                m_bottom[x] = id;
            }
        }
    }

    std::size_t m_firstRow;
    std::size_t m_endRow;
    std::vector<Plateau> m_plateaus;
    std::uint32_t m_minima = 0;
    std::vector<std::uint32_t> m_top;
    std::vector<std::uint32_t> m_bottom;
};

// The plateaus of all bands, joined where they meet across the bands' borders: each set keeps
// its first pixel on its root, and is a minimum when all its parts are.
class JoinedPlateaus {
public:
    explicit JoinedPlateaus(const std::vector<BandPlateaus>& bands) : m_firstOfBand(bands.size() + 1, 0)
    {
        for (std::size_t band = 0; band < bands.size(); ++band) {
            m_firstOfBand[band + 1] = m_firstOfBand[band] + bands[band].plateaus().size();
            for (const Plateau& plateau : bands[band].plateaus()) {
                m_parent.push_back(static_cast<std::uint32_t>(m_nodes.size()));
                m_nodes.push_back(plateau);
            }
        }
    }

    std::uint32_t node(std::size_t band, std::uint32_t id) const
    {
        return static_cast<std::uint32_t>(m_firstOfBand[band] + id);
    }

    void join(std::uint32_t a, std::uint32_t b)
    {
        a = root(a);
        b = root(b);
        if (a == b) {
            return;
        }
        if (m_nodes[b].first < m_nodes[a].first) {
            std::swap(a, b);
        }
        m_parent[b] = a;
        m_nodes[a].minimum = m_nodes[a].minimum && m_nodes[b].minimum;
    }

    std::uint32_t root(std::uint32_t node)
    {
        while (m_parent[node] != node) {
            m_parent[node] = m_parent[m_parent[node]];
            node = m_parent[node];
        }
        return node;
    }

    // Numbers the minima 1 to n in the order of their first pixels, and returns each node's
    // label (0 where its set is no minimum) and n.
    std::pair<std::vector<std::uint32_t>, std::uint32_t> labels()
    {
        std::vector<std::uint32_t> minima;
        for (std::uint32_t node = 0; node < m_nodes.size(); ++node) {
            if (root(node) == node && m_nodes[node].minimum) {
                minima.push_back(node);
            }
        }
        std::sort(minima.begin(), minima.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return m_nodes[a].first < m_nodes[b].first; });
        std::vector<std::uint32_t> number(m_nodes.size(), 0);
        for (std::size_t k = 0; k < minima.size(); ++k) {
            number[minima[k]] = static_cast<std::uint32_t>(k + 1);
        }
        for (std::uint32_t node = 0; node < m_nodes.size(); ++node) {
            number[node] = number[root(node)];
        }
        return {std::move(number), static_cast<std::uint32_t>(minima.size())};
    }

private:
    std::vector<std::size_t> m_firstOfBand;
    std::vector<Plateau> m_nodes;
    std::vector<std::uint32_t> m_parent;
};

} // namespace

std::uint32_t labelRegionalMinima(const std::uint8_t* grey, std::size_t width, std::size_t height,
                                  bool fullyConnected, std::uint32_t* labels)
{
    const std::size_t count = width * height;
    if (count == 0) {
        return 0;
    }
    PaddedImage image(width, height);
    VEXOR_EXPECTS(image.size() < std::numeric_limits<PixelIndex>::max());
    const auto s = static_cast<std::ptrdiff_t>(image.stride());
    const std::ptrdiff_t all[] = {-s - 1, -s, -s + 1, -1, 1, s - 1, s, s + 1};
    const std::ptrdiff_t sides[] = {-s, -1, 1, s};
    const std::ptrdiff_t* neighbours = fullyConnected ? all : sides;
    const std::size_t neighbourCount = fullyConnected ? 8 : 4;

    // Unless the image is flat, a plateau of the brightest level has a darker neighbour: it is
    // no minimum and need not be gathered (the large background of a chamber image).
    const bool flat = std::all_of(grey, grey + count, [first = grey[0]](std::uint8_t g) { return g == first; });

    // The plateaus are gathered band by band side by side, then joined across the borders.
    const std::size_t bandCount =
        std::max<std::size_t>(1, std::min<std::size_t>(height, static_cast<std::size_t>(cv::getNumThreads())));
    std::vector<BandPlateaus> bands;
    for (std::size_t band = 0; band < bandCount; ++band) {
        bands.emplace_back(height * band / bandCount, height * (band + 1) / bandCount, width);
    }
    LibImageProcessing::parallelFor(bandCount, [&](std::size_t band) {
        const std::size_t first = height * band / bandCount;
        const std::size_t end = height * (band + 1) / bandCount;
        image.copyRows(grey, first, end);
        std::fill(labels + first * width, labels + end * width, 0u);
    });
    LibImageProcessing::parallelFor(bandCount, [&](std::size_t band) {
        bands[band].gather(image, neighbours, neighbourCount, !flat, band > 0, band + 1 < bandCount, labels);
    });
    JoinedPlateaus plateaus(bands);
    for (std::size_t band = 0; band + 1 < bandCount; ++band) {
        const std::size_t lastRow = height * (band + 1) / bandCount - 1;
        const std::vector<std::uint32_t>& above = bands[band].bottom();
        const std::vector<std::uint32_t>& below = bands[band + 1].top();
        for (std::size_t x = 0; x < width; ++x) {
            if (above[x] == none) {
                continue;
            }
            const std::uint8_t level = image.level(x, lastRow);
            const std::size_t from = fullyConnected && x > 0 ? x - 1 : x;
            const std::size_t to = fullyConnected && x + 1 < width ? x + 1 : x;
            for (std::size_t beside = from; beside <= to; ++beside) {
                if (below[beside] != none && image.level(beside, lastRow + 1) == level) {
                    plateaus.join(plateaus.node(band, above[x]), plateaus.node(band + 1, below[beside]));
                }
            }
        }
    }
    // The band's labels become the final ones (0 for a plateau that is no minimum once
    // joined); where they already are, as on one thread, the band is left as it stands.
    const auto [numbers, n] = plateaus.labels();
    LibImageProcessing::parallelFor(bandCount, [&](std::size_t band) {
        std::vector<std::uint32_t> final(bands[band].minima() + 1, 0);
        bool same = true;
        for (std::uint32_t id = 0; id < bands[band].plateaus().size(); ++id) {
            const std::uint32_t bandLabel = bands[band].plateaus()[id].bandLabel;
            final[bandLabel] = bandLabel == 0 ? 0 : numbers[plateaus.node(band, id)];
            same = same && final[bandLabel] == bandLabel;
        }
        if (same) {
            return;
        }
        const std::size_t first = height * band / bandCount;
        const std::size_t end = height * (band + 1) / bandCount;
        for (std::uint32_t* label = labels + first * width; label != labels + end * width; ++label) {
            *label = final[*label];
        }
    });
    return n;
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
