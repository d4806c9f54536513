/*
 * Checks that the parts of an experiment agree with each other and throws a RuntimeError at the
 * first mismatch, changing nothing. The experiment's own channel ids are the reference for
 * exposure times, chambers, thresholds and zoning, and the zoning's zone count is the limit for
 * the populations. checkHoldable() runs all the checks on a whole experiment; the smaller ones
 * take single parts.
 */
#include "liborvidqt/data/HoldableContent.h"

#include "libutils/RuntimeError.h"

#include <algorithm>

namespace Vostra::LibOrvidQt::Data {

namespace {

// With both end iterators given, std::equal also compares lengths, so a missing or an extra key
// fails. Keys must come in the same order.
template <class Map> bool hasKeys(const Map& map, const std::vector<std::size_t>& keys)
{
    return std::equal(map.begin(), map.end(), keys.begin(), keys.end(),
                      [](const auto& entry, std::size_t key) { return entry.first == key; });
}

void checkZones(const std::vector<std::size_t>& zones, std::size_t populationNumber, std::size_t zoneCount)
{
    for (std::size_t zone : zones) {
        // Zones count from 0: with four zones, 3 passes and 4 throws. An empty list passes.
        if (zone >= zoneCount) {
            throw LibUtils::RuntimeError(L"Invalid zone " + std::to_wstring(zone) + L" of population " +
                                         std::to_wstring(populationNumber));
        }
    }
}

} // namespace

void checkChannelIds(const ChannelMap& channels)
{
    for (const auto& entry : channels) {
        // largestChannelId itself is still accepted.
        if (entry.first > largestChannelId) {
            throw LibUtils::RuntimeError(L"Invalid channel id " + std::to_wstring(entry.first));
        }
    }
}

void checkExposureTimes(const std::vector<std::size_t>& channelIds, const LibOrvid::ScanningParameters& scanning)
{
    if (!hasKeys(scanning.exposureTimes, channelIds)) {
        throw LibUtils::RuntimeError(L"Exposure times of other channels than the experiment");
    }
}

void checkZoningChannels(const std::vector<std::size_t>& channelIds, const Zoning::Zoning& zoning,
                         const wchar_t* which)
{
    if (Zoning::channels(zoning) != channelIds) {
        throw LibUtils::RuntimeError(std::wstring(L"The ") + which + L" has other channels than the experiment");
    }
}

void checkPopulationZones(const Population::Population& population, std::size_t populationNumber,
                          std::size_t zoneCount)
{
    checkZones(population.zones, populationNumber, zoneCount);
    // Without this flag the negative zones are not looked at, so stale values there do no harm to
    // the check.
    if (population.m_has_specific_negative_zones) {
        checkZones(population.negative_zones, populationNumber, zoneCount);
    }
}

void checkHoldable(const Experiment& experiment)
{
    checkChannelIds(experiment.channels());
    const auto channelIds = experiment.channelIds();
    checkExposureTimes(channelIds, experiment.scanningParameters());
    for (std::size_t i = 0; i < experiment.chamberCount(); ++i) {
        const Chamber& chamber = *experiment.chambers()[i];
        if (!hasKeys(chamber.channelSamples(), channelIds)) {
            throw LibUtils::RuntimeError(L"Chamber " + std::to_wstring(i + 1) +
                                         L" has other channels than the experiment");
        }
    }
    if (experiment.thresholds().channels() != channelIds) {
        throw LibUtils::RuntimeError(L"The threshold zoning has other channels than the experiment");
    }
    checkZoningChannels(channelIds, experiment.zoning(), L"zoning");
    // Taken once the zoning's channels are known to match.
    const std::size_t zones = Zoning::zoneCount(experiment.zoning());
    for (std::size_t i = 0; i < experiment.populationCount(); ++i) {
        // The index counts from 0, the number shown in messages from 1.
        checkPopulationZones(experiment.population(Population::Index(i)), i + 1, zones);
    }
}

} // namespace Vostra::LibOrvidQt::Data
