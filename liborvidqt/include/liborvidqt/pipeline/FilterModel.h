#pragma once
// Stages that drop raw droplets: a predicate over the raw droplet list, and the exclusion of
// droplets lying inside a chamber's exclusion polygons or lacking a value of its channels.

#include "liborvidqt/pipeline/Model.h"
#include "liborvidqt/pipeline/RawDataModel.h"
#include "libutils/Polygon.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt::DropletPipeline {

class FilterModel : public Model {
public:
    using Predicate = std::function<bool(const LibOrvid::Droplet&)>;
    using Reference = const LibOrvid::Droplet&;

    // A forward iterator over the raw droplets that satisfy the predicate; it carries its own
    // copy of the predicate and the end of the raw range.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = LibOrvid::Droplet;
        using difference_type = std::ptrdiff_t;
        using pointer = const LibOrvid::Droplet*;
        using reference = const LibOrvid::Droplet&;

        Iterator() = default;
        Iterator(RawDataModel::Iterator position, RawDataModel::Iterator end, Predicate predicate);

        reference operator*() const { return *m_position; }
        pointer operator->() const { return &*m_position; }
        Iterator& operator++();
        Iterator operator++(int);
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_position == b.m_position; }
        friend bool operator!=(const Iterator& a, const Iterator& b) { return !(a == b); }

    private:
        void skipFailing();

        RawDataModel::Iterator m_position;
        RawDataModel::Iterator m_end;
        Predicate m_predicate;
    };

    FilterModel(const RawDataModel& input, Predicate predicate);
    ~FilterModel() override;

    const RawDataModel& input() const { return *m_input; }
    // Begin lies on the first raw droplet that passes (or on the end).
    std::pair<Iterator, Iterator> range() const;

private:
    const RawDataModel* m_input;
    Predicate m_predicate;
};

// Walks the filtered range and counts its droplets (the predicate runs on every raw droplet);
// gsl::narrowing_error when the count does not fit.
std::int64_t filteredDropletCount(const FilterModel& model);

class AreaFilterModel : public FilterModel {
public:
    // No polygons: every droplet with a value for exactly the chamber's channels passes.
    explicit AreaFilterModel(const RawDataModel& input);
    ~AreaFilterModel() override;

    // Fires nothing.
    void clearPolygons();
    // Appends the polygon and fires the change signal.
    void addPolygon(LibUtils::Polygon polygon);
    // In the order of addition.
    const std::vector<LibUtils::Polygon>& polygons() const { return m_polygons; }
    // The chamber's channels, ascending, that every droplet passing the filter has.
    const std::vector<std::size_t>& channels() const { return m_channels; }

    // The exclusion test: the droplet's channels are not exactly `channels` (the later stages
    // compensate and classify every droplet over the chamber's channels; an archive may hold a
    // droplet without fluorescence or with only some channels), or a polygon strictly contains
    // its position (edges and vertices are outside).
    static bool isExcluded(const LibOrvid::Droplet& droplet, const std::vector<std::size_t>& channels,
                           const std::vector<LibUtils::Polygon>& polygons);
    // Whether the droplet has a value for each of `channels` (ascending) and for no other.
    static bool hasExactlyChannels(const LibOrvid::Droplet& droplet, const std::vector<std::size_t>& channels);

private:
    std::vector<std::size_t> m_channels;
    std::vector<LibUtils::Polygon> m_polygons;
};

} // namespace Vostra::LibOrvidQt::DropletPipeline
