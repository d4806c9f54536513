#pragma once
// The dots a plot draws, kept between its redraws: the points of the shown chambers (each
// chamber's points in a row, chambers in list order) and the plot's series over them, series
// k listing the points of class k in that order. The points stay while the chambers' buffers
// and what they are computed of (the recipe: channels, ordering, matrix) stay the same, so a
// redraw that only recolours (colour mode, selected population) classifies the kept points
// again and computes none. The buffers are kept and reused from redraw to redraw; per-chamber
// work runs on Qt's global pool, one task per chamber.

#include "liborvidqt/display/OrderedTasks.h"
#include "liborvidqt/display/PointSpan.h"
#include "liborvidqt/pipeline/BufferModel.h"
#include "libutils/Contract.h"

#include <QPointF>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vostra::LibOrvidQt {

class DotCloud {
public:
    using Buffer = DropletPipeline::SimpleModelBuffer;
    using Chambers = std::vector<std::shared_ptr<const Buffer>>;

    // Computes the points unless the chambers' buffers and the recipe are those of the kept
    // points: chamber c gets countOf(*chambers[c]) points, written by fill(c, *chambers[c],
    // first) from `first` on, every chamber in its own task. An exception of a task is rethrown
    // (the first in chamber order) and leaves no points. Returns whether it computed.
    template <class CountOf, class Fill>
    bool placePoints(const Chambers& chambers, const std::vector<double>& recipe, const CountOf& countOf, const Fill& fill)
    {
        return place(chambers, recipe, countOf, fill, false);
    }

    // placePoints with one point per droplet, droplet i of a chamber its point i, written by
    // fill(c, *chambers[c], first); the cloud also notes each droplet's zones for
    // classifyByZones.
    template <class Fill>
    bool placeDropletPoints(const Chambers& chambers, const std::vector<double>& recipe, const Fill& fill)
    {
        return place(
            chambers, recipe, [](const Buffer& chamber) { return chamber.droplets().size(); }, fill, true);
    }

    // Sorts the points into `seriesCount` series: point i of chamber c goes to series
    // classOf(c, i) (below seriesCount: contract), the order of the points kept within a series.
    template <class ClassOf> void classify(std::size_t seriesCount, const ClassOf& classOf)
    {
        VEXOR_EXPECTS(seriesCount <= 256);
        m_classes.resize(m_points.size());
        classifyInto(seriesCount, [&](std::size_t c, std::uint8_t* classes, std::uint32_t* perSeries) {
            const std::size_t count = m_starts[c + 1] - m_starts[c];
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t k = classOf(c, i);
                VEXOR_EXPECTS(k < seriesCount);
                classes[i] = static_cast<std::uint8_t>(k);
                ++perSeries[k];
            }
        });
    }

    // classify by the droplets' zones (points placed by placeDropletPoints): a droplet goes to
    // series classOfZones(its zone list), evaluated once per distinct list of each chamber. The
    // series' sizes follow from the number of droplets of each list, so the droplets are walked
    // once, to lay the series out.
    template <class ClassOfZones> void classifyByZones(std::size_t seriesCount, const ClassOfZones& classOfZones)
    {
        VEXOR_EXPECTS(m_tags.size() == m_points.size() && seriesCount <= 256);
        const std::size_t chambers = chamberCount();
        std::vector<std::vector<std::uint8_t>> ofList(chambers);
        std::vector<std::vector<std::uint32_t>> counts(chambers, std::vector<std::uint32_t>(seriesCount, 0));
        for (std::size_t c = 0; c < chambers; ++c) {
            for (std::size_t list = 0; list < m_chamber_zones[c].size(); ++list) {
                const std::size_t k = classOfZones(m_chamber_zones[c][list]);
                VEXOR_EXPECTS(k < seriesCount);
                ofList[c].push_back(static_cast<std::uint8_t>(k));
                counts[c][k] += m_list_sizes[c][list];
            }
        }
        const std::uint16_t* const tags = m_tags.data();
        layOutSeries(seriesCount, counts, [&ofList, tags](std::size_t c) {
            return [table = ofList[c].data(), tags](std::size_t i) { return table[tags[i]]; };
        });
    }

    // Forgets the points and the series.
    void clear();

    std::size_t size() const { return m_points.size(); }
    const QPointF* points() const { return m_points.data(); }
    std::size_t chamberCount() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }
    // Chamber c's points, c below chamberCount() (contract).
    PointSpan chamberPoints(std::size_t c) const
    {
        VEXOR_EXPECTS(c < chamberCount());
        return {m_points.data() + m_starts[c], m_starts[c + 1] - m_starts[c]};
    }
    std::size_t seriesCount() const { return m_series_starts.empty() ? 0 : m_series_starts.size() - 1; }
    // k below seriesCount() (contract).
    std::size_t seriesSize(std::size_t k) const;
    // The points of series k, by their position in points().
    const std::uint32_t* seriesOrder(std::size_t k) const;
    // Change whenever the points, or the series, are computed again.
    std::uint64_t pointsGeneration() const { return m_points_generation; }
    std::uint64_t seriesGeneration() const { return m_series_generation; }

private:
    bool holds(const Chambers& chambers, const std::vector<double>& recipe) const;
    // classes(c, first class of chamber c, its 256 per-series counts) writes the class of
    // every point of chamber c and counts them; then the series are laid out.
    template <class Classes> void classifyInto(std::size_t seriesCount, const Classes& classes)
    {
        const std::size_t chambers = chamberCount();
        const auto counts = resultsInPositionOrder(chambers, [&](std::size_t c) {
            std::vector<std::uint32_t> perSeries(256, 0);
            classes(c, m_classes.data() + m_starts[c], perSeries.data());
            return perSeries;
        });
        const std::uint8_t* const written = m_classes.data();
        layOutSeries(seriesCount, counts,
                     [written](std::size_t) { return [written](std::size_t i) { return written[i]; }; });
    }
    // Fills the order, series by series, chambers in order within a series: counts[c][k]
    // points of chamber c are of series k, and classesOf(c)(i) is the series of point i (an
    // index into points()) of chamber c. One task per chamber.
    template <class ClassesOf>
    void layOutSeries(std::size_t seriesCount, const std::vector<std::vector<std::uint32_t>>& counts,
                      const ClassesOf& classesOf)
    {
        const std::vector<std::uint32_t> at = laySeriesStarts(seriesCount, counts);
        m_order.resize(m_points.size());
        resultsInPositionOrder(chamberCount(), [&](std::size_t c) {
            std::array<std::uint32_t, 256> positions{};
            std::copy(at.begin() + static_cast<std::ptrdiff_t>(c * seriesCount),
                      at.begin() + static_cast<std::ptrdiff_t>((c + 1) * seriesCount), positions.begin());
            const auto classOf = classesOf(c);
            std::uint32_t* const order = m_order.data();
            const auto first = static_cast<std::uint32_t>(m_starts[c]);
            const auto end = static_cast<std::uint32_t>(m_starts[c + 1]);
            for (std::uint32_t i = first; i < end; ++i) {
                order[positions[classOf(i)]++] = i;
            }
            return true;
        });
        ++m_series_generation;
    }
    // Lays out the series' starts from the counts; returns where each chamber's points of each
    // series begin in the order (chamber c's of series k at c * seriesCount + k).
    std::vector<std::uint32_t> laySeriesStarts(std::size_t seriesCount,
                                               const std::vector<std::vector<std::uint32_t>>& counts);

    // Notes the zone lists of the chamber's droplets (points from m_starts[c] on).
    void tagZones(std::size_t c, const Buffer& chamber);

    template <class CountOf, class Fill>
    bool place(const Chambers& chambers, const std::vector<double>& recipe, const CountOf& countOf, const Fill& fill,
               bool tagged)
    {
        if (holds(chambers, recipe)) {
            return false;
        }
        if (tagged && holdsValuesOf(chambers, recipe)) {
            // Rezoned buffers: the points stand, only the zones are noted anew.
            retag(chambers);
            return false;
        }
        // The points' memory is kept at its size, so that as many new points are not zeroed first.
        std::vector<QPointF> points = std::move(m_points);
        clear();
        m_points = std::move(points);
        m_starts.reserve(chambers.size() + 1);
        std::size_t total = 0;
        for (const auto& chamber : chambers) {
            VEXOR_EXPECTS(chamber != nullptr);
            m_starts.push_back(total);
            total += countOf(*chamber);
        }
        m_starts.push_back(total);
        VEXOR_EXPECTS(total < (std::size_t{1} << 32));
        m_points.resize(total);
        if (tagged) {
            m_tags.resize(total);
            m_chamber_zones.resize(chambers.size());
            m_list_sizes.resize(chambers.size());
        }
        try {
            resultsInPositionOrder(chambers.size(), [&](std::size_t c) {
                fill(c, *chambers[c], m_points.data() + m_starts[c]);
                if (tagged) {
                    tagZones(c, *chambers[c]);
                }
                return true;
            });
        } catch (...) {
            clear();
            throw;
        }
        m_recipe = recipe;
        m_buffers.assign(chambers.begin(), chambers.end());
        m_values_generations.clear();
        for (const auto& chamber : chambers) {
            m_values_generations.push_back(chamber->valuesGeneration());
        }
        m_tagged = tagged;
        return true;
    }
    // Whether the kept points are those of the chambers' droplets and values (whatever their
    // zones) with the recipe, noted with their zones.
    bool holdsValuesOf(const Chambers& chambers, const std::vector<double>& recipe) const;
    // Notes the zones of the chambers whose buffers are not the kept ones; keeps the buffers.
    void retag(const Chambers& chambers);

    std::vector<QPointF> m_points;
    // Chamber c's points are [m_starts[c], m_starts[c + 1]).
    std::vector<std::size_t> m_starts;
    std::vector<std::uint8_t> m_classes;
    // Per droplet, its zone list's position in its chamber's list of distinct zone lists.
    std::vector<std::uint16_t> m_tags;
    std::vector<std::vector<LibOrvid::ZoneList>> m_chamber_zones;
    // Per chamber, the number of its droplets of each of its distinct zone lists.
    std::vector<std::vector<std::uint32_t>> m_list_sizes;
    std::vector<std::uint32_t> m_order;
    std::vector<std::size_t> m_series_starts;
    std::vector<double> m_recipe;
    // Weak: the cloud must not keep a replaced buffer's droplets alive.
    std::vector<std::weak_ptr<const Buffer>> m_buffers;
    std::vector<std::uint64_t> m_values_generations;
    bool m_tagged = false;
    std::uint64_t m_points_generation = 0;
    std::uint64_t m_series_generation = 0;
};

} // namespace Vostra::LibOrvidQt
