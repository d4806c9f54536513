#include "liborvid/analysis/maxima/FeatureConstruction.h"

#include "LargestLabel.h"
#include "PixelRuns.h"
#include "ZoneContours.h"

#include "imageprocessing/LargeBuffer.h"
#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"
#include "libutils/LargeBuffer.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>

namespace Vostra::LibOrvid::Analysis::Maxima {

using LibImageProcessing::Feature;
using LibImageProcessing::OrientedBox;
using LibUtils::narrow;
using LibUtils::SizePoint;

namespace {

constexpr double pi = 3.14159265359;
constexpr int perimeterBorder = 10;

// The extents of pixels among the turns 0, pi/8, 2 pi/8 and 3 pi/8. Each pixel is turned by
// pi/8 after each angle, the turns accumulating, as when the whole list is turned in place
// between the angles; the extents of every angle are gathered in one pass.
class TurnedExtents {
public:
    TurnedExtents()
    {
        for (double angle = 0.0; angle < pi / 2 && m_count < mostAngles; angle += step) {
            m_angles[m_count++] = angle;
        }
        m_minX.fill(std::numeric_limits<double>::infinity());
        m_minY.fill(std::numeric_limits<double>::infinity());
        m_maxX.fill(-std::numeric_limits<double>::infinity());
        m_maxY.fill(-std::numeric_limits<double>::infinity());
    }

    void add(std::size_t pixelX, std::size_t pixelY)
    {
        double x = static_cast<double>(pixelX);
        double y = static_cast<double>(pixelY);
        for (std::size_t k = 0; k < m_count; ++k) {
            // The first smallest and the last largest coordinate, as std::minmax_element picks them.
            if (x < m_minX[k]) {
                m_minX[k] = x;
            }
            if (!(x < m_maxX[k])) {
                m_maxX[k] = x;
            }
            if (y < m_minY[k]) {
                m_minY[k] = y;
            }
            if (!(y < m_maxY[k])) {
                m_maxY[k] = y;
            }
            const double turnedX = m_cos * x - m_sin * y;
            const double turnedY = m_cos * y + m_sin * x;
            x = turnedX;
            y = turnedY;
        }
    }

    // The narrowest extent, the longer side breaking ties, at the first angle that has it.
    void narrowest(OrientedBox& box) const
    {
        double bestWidth = std::numeric_limits<double>::max();
        double bestLength = std::numeric_limits<double>::max();
        double bestAngle = 0.0;
        for (std::size_t k = 0; k < m_count; ++k) {
            const double dx = m_maxX[k] - m_minX[k];
            const double dy = m_maxY[k] - m_minY[k];
            const double shorter = std::min(dx, dy);
            const double longer = dx >= dy ? dx : dy;
            if (shorter < bestWidth || (shorter == bestWidth && longer > bestLength)) {
                bestWidth = shorter;
                bestLength = longer;
                bestAngle = m_angles[k];
            }
        }
        box.width = bestWidth;
        box.length = bestLength;
        box.angle = bestAngle;
    }

private:
    static constexpr double step = pi / 8;
    static constexpr std::size_t mostAngles = 8;
    const double m_cos = std::cos(step);
    const double m_sin = std::sin(step);
    std::array<double, mostAngles> m_angles{};
    std::size_t m_count = 0;
    std::array<double, mostAngles> m_minX, m_maxX, m_minY, m_maxY;
};

// Below this, a coordinate turned by less than a quarter turn moves by more than a third of a
// pixel for each pixel along a row, far beyond its rounding: along a row every turned x and y
// grow (or stay, for y unturned), so the extents are those of the rows' ends.
constexpr std::size_t exactTurnsBelow = std::size_t{1} << 32;

void searchBox(RunsView runs, const PixelBoundingBox& bounds, OrientedBox& box)
{
    TurnedExtents extents;
    if (bounds.max.x() < exactTurnsBelow && bounds.max.y() < exactTurnsBelow) {
        for (auto run = runs.begin(); run != runs.end();) {
            const std::size_t y = run->y;
            const std::size_t left = run->x0;
            while (std::next(run) != runs.end() && std::next(run)->y == y) {
                ++run;
            }
            extents.add(left, y);
            if (run->x1 != left) {
                extents.add(run->x1, y);
            }
            ++run;
        }
    } else {
        for (const PixelRun& run : runs) {
            for (std::size_t x = run.x0; x <= run.x1; ++x) {
                extents.add(x, run.y);
            }
        }
    }
    extents.narrowest(box);
}

PixelBoundingBox boundingBoxOfRuns(RunsView runs)
{
    PixelBoundingBox box{{runs.front().x0, runs.front().y}, {runs.front().x1, runs.back().y}};
    for (const PixelRun& run : runs) {
        box.min = {std::min(box.min.x(), run.x0), box.min.y()};
        box.max = {std::max(box.max.x(), run.x1), box.max.y()};
    }
    return box;
}

// The zone drawn on its box with a border of white; the frame of that image reaches the
// limit, a border inside it does not.
double perimeterOfRuns(RunsView runs, const PixelBoundingBox& box)
{
    const ZoneContours contours(runs, box.min.x(), box.min.y(), box.max.x(), box.max.y(), perimeterBorder);
    const double limit = static_cast<double>(contours.rows() + contours.cols()) * 2 * 0.975;
    return contours.firstLengthBelow(limit);
}

// A zone's pixel count and the sums of its pixels' coordinates.
struct ZoneSums {
    std::size_t count = 0;
    std::size_t sumX = 0;
    std::size_t sumY = 0;
};

// The feature of a zone without its pixel list: the runs are those of its distinct pixels.
Feature featureOfZone(RunsView runs, const ZoneSums& sums)
{
    Feature feature;
    feature.box.center = {sums.sumX / sums.count, sums.sumY / sums.count};
    const PixelBoundingBox bounds = boundingBoxOfRuns(runs);
    searchBox(runs, bounds, feature.box);
    feature.perimeter = perimeterOfRuns(runs, bounds);
    feature.area = static_cast<double>(sums.count);
    return feature;
}

} // namespace

PixelBoundingBox pixelBoundingBox(const std::vector<SizePoint>& pixels)
{
    VEXOR_EXPECTS(!pixels.empty());
    PixelBoundingBox box{pixels.front(), pixels.front()};
    for (const auto& p : pixels) {
        box.min = {std::min(box.min.x(), p.x()), std::min(box.min.y(), p.y())};
        box.max = {std::max(box.max.x(), p.x()), std::max(box.max.y(), p.y())};
    }
    return box;
}

double contourPerimeter(const std::vector<SizePoint>& pixels, const PixelBoundingBox& box)
{
    VEXOR_EXPECTS(box.max.x() >= box.min.x() && box.max.y() >= box.min.y());
    return perimeterOfRuns(pixelRuns(pixels), box);
}

Feature featureFromPixels(std::vector<SizePoint> pixels)
{
    if (pixels.empty()) {
        return {};
    }
    ZoneSums sums{pixels.size()};
    for (const auto& p : pixels) {
        sums.sumX += p.x();
        sums.sumY += p.y();
    }
    Feature feature = featureOfZone(pixelRuns(pixels), sums);
    feature.pixels = std::move(pixels);
    return feature;
}

namespace {

// Calls `visit(x0, x1)` for the runs of one label along a row of `width` > 0 labels, from the
// left: x0 to x1, both included.
template <class Label, class Visit> void forEachRun(const Label* row, std::size_t width, Visit&& visit)
{
    std::size_t x0 = 0;
    for (std::size_t x = 1; x < width; ++x) {
        if (row[x] != row[x0]) {
            visit(x0, x - 1);
            x0 = x;
        }
    }
    visit(x0, width - 1);
}

// Where a label lies: its pixel and run counts and the box around its pixels.
struct LabelExtent {
    std::size_t count = 0;
    std::size_t runs = 0;
    std::size_t minX = std::numeric_limits<std::size_t>::max();
    std::size_t maxX = 0;
    std::size_t minY = std::numeric_limits<std::size_t>::max();
    std::size_t maxY = 0;

    // The run of pixels x0 to x1 of row y.
    void addRun(std::size_t x0, std::size_t x1, std::size_t y)
    {
        count += x1 - x0 + 1;
        ++runs;
        minX = std::min(minX, x0);
        maxX = std::max(maxX, x1);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }

    void add(const LabelExtent& other)
    {
        count += other.count;
        runs += other.runs;
        minX = std::min(minX, other.minX);
        maxX = std::max(maxX, other.maxX);
        minY = std::min(minY, other.minY);
        maxY = std::max(maxY, other.maxY);
    }

    std::size_t boxArea() const { return (maxX - minX + 1) * (maxY - minY + 1); }
};

// The extents of the labels 0 to maxLabel in each band of rows, gathered side by side on the
// worker threads, and in the whole image.
class LabelExtents {
public:
    template <class Label>
    LabelExtents(const Label* labels, std::size_t width, std::size_t height, std::size_t maxLabel)
        : m_labels(maxLabel + 1),
          m_bands(std::max<std::size_t>(1, std::min<std::size_t>(height, narrow<std::size_t>(cv::getNumThreads())))),
          m_extents((m_bands + 1) * m_labels) // on huge pages where they fill 4 MiB: each is written
    {
        LibImageProcessing::parallelFor(m_bands, [&](std::size_t band) {
            LabelExtent* extents = &m_extents[band * m_labels];
            for (std::size_t y = firstRow(band, height); y < firstRow(band + 1, height); ++y) {
                forEachRun(labels + y * width, width, [&](std::size_t x0, std::size_t x1) {
                    extents[labels[y * width + x0]].addRun(x0, x1, y);
                });
            }
        });
        for (std::size_t band = 0; band < m_bands; ++band) {
            for (std::size_t label = 0; label < m_labels; ++label) {
                m_extents[m_bands * m_labels + label].add(inBand(band, label));
            }
        }
    }

    std::size_t bands() const { return m_bands; }
    // The first row of a band, and with band = bands() the image's height.
    std::size_t firstRow(std::size_t band, std::size_t height) const { return height * band / m_bands; }
    const LabelExtent& inBand(std::size_t band, std::size_t label) const { return m_extents[band * m_labels + label]; }
    const LabelExtent& operator[](std::size_t label) const { return m_extents[m_bands * m_labels + label]; }

    // Where each band's runs (or pixels) of the label start among all of the label's, then
    // their end.
    std::vector<std::size_t> bandStarts(std::size_t label, std::size_t LabelExtent::*counted) const
    {
        std::vector<std::size_t> starts(m_bands + 1, 0);
        for (std::size_t band = 0; band < m_bands; ++band) {
            starts[band + 1] = starts[band] + inBand(band, label).*counted;
        }
        return starts;
    }

private:
    std::size_t m_labels;
    std::size_t m_bands;
    LibImageProcessing::LargeVector<LabelExtent> m_extents; // band by band, then the whole image
};

// The runs of every label, each label's in row-major order and one after the other in label
// order, gathered in one scan of the image by bands of rows side by side: each band writes
// its runs of a label after those of the bands above it.
class LabelRuns {
public:
    template <class Label>
    LabelRuns(const Label* labels, std::size_t width, std::size_t height, const LabelExtents& extents,
              std::size_t labelCount)
        : m_first(labelCount + 1, 0)
    {
        for (std::size_t label = 0; label < labelCount; ++label) {
            m_first[label + 1] = m_first[label] + extents[label].runs;
        }
        m_runs.resize(m_first.back());
        LibImageProcessing::parallelFor(extents.bands(), [&](std::size_t band) {
            // Where the band's next run of each label goes.
            std::vector<std::size_t> next(labelCount);
            for (std::size_t label = 0; label < labelCount; ++label) {
                next[label] = m_first[label];
                for (std::size_t above = 0; above < band; ++above) {
                    next[label] += extents.inBand(above, label).runs;
                }
            }
            for (std::size_t y = extents.firstRow(band, height); y < extents.firstRow(band + 1, height); ++y) {
                const Label* row = labels + y * width;
                forEachRun(row, width, [&](std::size_t x0, std::size_t x1) { m_runs[next[row[x0]]++] = {y, x0, x1}; });
            }
        });
    }

    RunsView of(std::size_t label) const { return {m_runs.data() + m_first[label], m_first[label + 1] - m_first[label]}; }

private:
    std::vector<std::size_t> m_first; // by label, and one past the last
    LibImageProcessing::LargeVector<PixelRun> m_runs;
};

// The sums of the pixels of distinct runs, each run's in closed form (wrapping as the sum of
// its pixels one by one wraps).
ZoneSums sumsOfRuns(RunsView runs)
{
    ZoneSums sums;
    for (const PixelRun& run : runs) {
        const std::size_t n = run.x1 - run.x0 + 1;
        const std::size_t steps = n % 2 == 0 ? n / 2 * (n - 1) : n * ((n - 1) / 2);
        sums.count += n;
        sums.sumX += n * run.x0 + steps;
        sums.sumY += n * run.y;
    }
    return sums;
}

SizePoint* pixelsOfRuns(RunsView runs, SizePoint* pixels)
{
    for (const PixelRun& run : runs) {
        for (std::size_t x = run.x0; x <= run.x1; ++x) {
            *pixels++ = {x, run.y};
        }
    }
    return pixels;
}

std::vector<SizePoint> pixelsOfRuns(RunsView runs, std::size_t count)
{
    std::vector<SizePoint> pixels(count);
    pixelsOfRuns(runs, pixels.data());
    return pixels;
}

// Zones of at least this many pixels (a pixel list of 4 MiB or more: the background of a
// chamber) are gathered by bands of rows on the worker threads, not by one of them alone.
constexpr std::size_t widestSingleThreadedZone = LibUtils::kLargeBufferBytes / sizeof(SizePoint);

// A list of `count` pixels, advised for huge pages before its first touch.
std::vector<SizePoint> widePixelList(std::size_t count)
{
    std::vector<SizePoint> pixels;
    pixels.reserve(count);
    LibUtils::adviseHugePages(pixels.data(), pixels.capacity() * sizeof(SizePoint));
    pixels.resize(count);
    return pixels;
}

// A wide zone's pixels written into its list band by band, side by side.
template <class Label>
void writeBandedPixels(RunsView runs, Label label, const LabelExtents& extents, std::vector<SizePoint>& pixels)
{
    const std::vector<std::size_t> firstRun = extents.bandStarts(label, &LabelExtent::runs);
    const std::vector<std::size_t> firstPixel = extents.bandStarts(label, &LabelExtent::count);
    LibImageProcessing::parallelFor(extents.bands(), [&](std::size_t band) {
        const RunsView bandRuns(runs.begin() + firstRun[band], firstRun[band + 1] - firstRun[band]);
        pixelsOfRuns(bandRuns, pixels.data() + firstPixel[band]);
    });
}

// Labels are small consecutive numbers in practice: the zones' runs are gathered in one scan
// of the image, and each zone is measured on the worker threads. Arbitrary label values go through an ordered map.
template <class Label>
std::vector<Feature> featuresOfLabels(const Label* labels, std::size_t width, std::size_t height)
{
    const std::size_t count = width * height;
    const std::uint64_t maxLabel = count == 0 ? 0 : largestLabel(labels, count);
    if (maxLabel > count) {
        std::map<std::uint64_t, std::vector<SizePoint>> byLabel;
        std::size_t i = 0;
        for (std::size_t y = 0; y < height; ++y) {
            for (std::size_t x = 0; x < width; ++x, ++i) {
                byLabel[labels[i]].emplace_back(x, y);
            }
        }
        std::vector<Feature> features;
        for (auto& entry : byLabel) {
            features.push_back(featureFromPixels(std::move(entry.second)));
        }
        return features;
    }
    if (count == 0) {
        return {};
    }
    const LabelExtents extents(labels, width, height, maxLabel);
    std::vector<Label> present;
    for (std::size_t label = 0; label <= maxLabel; ++label) {
        if (extents[label].count > 0) {
            present.push_back(static_cast<Label>(label));
        }
    }
    // The largest zones first (the background spans the chamber), so that none is left to
    // measure alone at the end.
    std::vector<std::size_t> order(present.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return extents[present[a]].boxArea() > extents[present[b]].boxArea();
    });
    const LabelRuns runsOfLabels(labels, width, height, extents, maxLabel + 1);
    // The wide zones' pixel lists are allocated in the loop of all zones and written last, by
    // bands.
    std::vector<std::size_t> wide;
    for (std::size_t k = 0; k < present.size(); ++k) {
        if (extents[present[k]].count >= widestSingleThreadedZone) {
            wide.push_back(k);
        }
    }
    std::vector<Feature> features(present.size());
    cv::parallel_for_(cv::Range(0, narrow<int>(order.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            const std::size_t k = order[static_cast<std::size_t>(i)];
            const RunsView runs = runsOfLabels.of(present[k]);
            features[k] = featureOfZone(runs, sumsOfRuns(runs));
            const std::size_t pixels = extents[present[k]].count;
            const bool wideZone = std::find(wide.begin(), wide.end(), k) != wide.end();
            features[k].pixels = wideZone ? widePixelList(pixels) : pixelsOfRuns(runs, pixels);
        }
    });
    for (const std::size_t k : wide) {
        writeBandedPixels(runsOfLabels.of(present[k]), present[k], extents, features[k].pixels);
    }
    return features;
}

} // namespace

std::vector<Feature> featuresFromLabels(const LabelImage& image)
{
    VEXOR_EXPECTS(image.labels.size() == image.width * image.height);
    return featuresOfLabels(image.labels.data(), image.width, image.height);
}

std::vector<Feature> featuresFromLabels(const std::uint32_t* labels, std::size_t width, std::size_t height)
{
    VEXOR_EXPECTS(labels || width * height == 0);
    return featuresOfLabels(labels, width, height);
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
