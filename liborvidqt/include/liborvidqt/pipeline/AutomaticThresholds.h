#pragma once
// Default thresholds from the droplets themselves: one-dimensional k-means splits a channel's
// values into a low and a high group.

#include "liborvidqt/compensation/Compensation.h"
#include "libutils/Polygon.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace Vostra::LibOrvidQt {

namespace Data {
class DropletPipelines;
class Experiment;
} // namespace Data

// 0 without values. Otherwise the midpoint between the largest value of the low cluster and
// the smallest of the high cluster (k-means with 2 clusters, 5 iterations and attempts,
// epsilon 5.0), rounded half away from zero. Fewer than two distinct values give the smallest
// integer above the largest value, so that every droplet is negative. Values that differ but
// are all the same in single precision, where k-means works, give the rounded midpoint of the
// smallest and the largest: between them for integer values. gsl::narrowing_error for a
// negative result or one that does not fit.
std::size_t kMeansThreshold(const std::vector<double>& values);

// The channel's value of every processed droplet of the listed chambers (all chambers without
// a list), in walking order. Every number must be below the pipelines' chamber count
// (contract); std::out_of_range "invalid map<K, T> key" for a droplet without the channel.
std::vector<double> fluorescenceValues(const Data::DropletPipelines& pipelines, std::size_t channel,
                                       const boost::optional<std::vector<std::size_t>>& chambers = boost::none);
std::size_t computeAutomaticThreshold(const Data::DropletPipelines& pipelines, std::size_t channel,
                                      const boost::optional<std::vector<std::size_t>>& chambers = boost::none);

// The experiment's droplets that the exclusion filter keeps (polygons: one list per chamber, or
// none at all), compensated, as values per channel: every listed channel has an entry, and so
// has every other channel of the experiment; values in chamber order and droplet order.
// Chambers are processed in parallel.
std::map<std::size_t, std::vector<double>>
compensatedFluorescenceValues(const Data::Experiment& experiment,
                              const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons,
                              const LibOrvid::Compensation& compensation, const std::vector<std::size_t>& channels);
// kMeansThreshold of the values of each listed channel (the others are left out). The
// clusterings of the channels share OpenCV's workers.
std::map<std::size_t, std::size_t>
computeAutomaticThresholds(const Data::Experiment& experiment,
                           const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons,
                           const LibOrvid::Compensation& compensation, const std::vector<std::size_t>& channels);
// The same from the processed droplets of the pipelines, which hold the kept droplets
// compensated already: while their buffers are current, equal to the thresholds of the
// experiment with the pipelines' compensation and exclusion polygons. Every buffered droplet
// must carry the listed channels (std::out_of_range "invalid map<K, T> key" otherwise).
std::map<std::size_t, std::size_t> computeAutomaticThresholds(const Data::DropletPipelines& pipelines,
                                                              const std::vector<std::size_t>& channels);

} // namespace Vostra::LibOrvidQt
