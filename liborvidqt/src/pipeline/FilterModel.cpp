#include "liborvidqt/pipeline/FilterModel.h"

#include "liborvidqt/data/Chamber.h"

#include <gsl/narrow>

#include <algorithm>

namespace Vostra::LibOrvidQt::DropletPipeline {

FilterModel::Iterator::Iterator(RawDataModel::Iterator position, RawDataModel::Iterator end, Predicate predicate)
    : m_position(position), m_end(end), m_predicate(std::move(predicate))
{
    skipFailing();
}

FilterModel::Iterator& FilterModel::Iterator::operator++()
{
    ++m_position;
    skipFailing();
    return *this;
}

FilterModel::Iterator FilterModel::Iterator::operator++(int)
{
    Iterator before = *this;
    ++*this;
    return before;
}

void FilterModel::Iterator::skipFailing()
{
    while (m_position != m_end && !m_predicate(*m_position)) {
        ++m_position;
    }
}

FilterModel::FilterModel(const RawDataModel& input, Predicate predicate)
    : m_input(&input), m_predicate(std::move(predicate))
{
}

FilterModel::~FilterModel() = default;

std::pair<FilterModel::Iterator, FilterModel::Iterator> FilterModel::range() const
{
    const auto [first, last] = rawDropletRange(*m_input);
    return {Iterator(first, last, m_predicate), Iterator(last, last, m_predicate)};
}

std::int64_t filteredDropletCount(const FilterModel& model)
{
    const auto [first, last] = model.range();
    std::size_t count = 0;
    for (auto position = first; position != last; ++position) {
        ++count;
    }
    return gsl::narrow<std::int64_t>(count);
}

namespace {

std::vector<std::size_t> channelsOf(const Data::Chamber& chamber)
{
    std::vector<std::size_t> channels;
    for (const auto& entry : chamber.channelSamples()) {
        channels.push_back(entry.first);
    }
    return channels;
}

} // namespace

AreaFilterModel::AreaFilterModel(const RawDataModel& input)
    : FilterModel(input, [this](const LibOrvid::Droplet& droplet) { return !isExcluded(droplet, m_channels, m_polygons); }),
      m_channels(channelsOf(input.chamber()))
{
}

AreaFilterModel::~AreaFilterModel() = default;

void AreaFilterModel::clearPolygons()
{
    m_polygons.clear();
}

void AreaFilterModel::addPolygon(LibUtils::Polygon polygon)
{
    m_polygons.push_back(std::move(polygon));
    notifyChanged();
}

bool AreaFilterModel::hasExactlyChannels(const LibOrvid::Droplet& droplet, const std::vector<std::size_t>& channels)
{
    const auto& values = droplet.fluorescence;
    return values.size() == channels.size() &&
           std::equal(channels.begin(), channels.end(), values.begin(),
                      [](std::size_t channel, const auto& value) { return channel == value.first; });
}

bool AreaFilterModel::isExcluded(const LibOrvid::Droplet& droplet, const std::vector<std::size_t>& channels,
                                 const std::vector<LibUtils::Polygon>& polygons)
{
    return !hasExactlyChannels(droplet, channels) || std::any_of(polygons.begin(), polygons.end(),
                       [&](const LibUtils::Polygon& polygon) { return polygon.contains(droplet.position); });
}

} // namespace Vostra::LibOrvidQt::DropletPipeline
