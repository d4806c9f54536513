/*
 * Builds experiments for tests, from bare ones with fixed chambers to simulated ones with positive
 * and negative droplet clusters. The free functions give values that can be worked out by hand,
 * while ExperimentBuilder gathers settings and draws its droplets from a seeded generator.
 * buildChambers() does the simulation; build() puts its chambers into an experiment, and fill()
 * feeds chambers to droplet pipelines. Exclusion polygons are not part of the built experiment and
 * have to be fetched through exclusionPolygons().
 */
#include "datamodelsupport/ExperimentBuilder.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "liborvidqt/data/Channels.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace Vostra::TestSupport {

using namespace LibOrvidQt;

Data::ChannelMap channelMap(const std::vector<std::size_t>& channels)
{
    Data::ChannelMap map;
    for (const auto channel : channels) {
        const auto id = std::to_wstring(channel);
        // Channel 2 is named F2 and T2, and takes its colour id and colour name from entry 2 of
        // the shared tables.
        map[channel] = Data::ChannelInfo{L"F" + id, L"T" + id, channelColorIds().at(channel),
                                         channelColorNames().at(channel)};
    }
    return map;
}

Data::Experiment experimentWithChambers(const std::vector<std::size_t>& channels, std::size_t chamberCount,
                                        boost::optional<LibElectronicRecords::RegulatoryData> records)
{
    LibOrvid::ScanningParameters scanning;
    for (const auto channel : channels) {
        scanning.exposureTimes[channel] = 100;
    }
    Data::Experiment experiment(L"Test", channelMap(channels), scanning, L"", LibOrvid::Analysis::Config(),
                                L"/data/test.zvr", std::move(records));
    for (std::size_t number = 0; number < chamberCount; ++number) {
        const auto n = std::to_wstring(number + 1);
        // Names count from 1 and positions from 0, so the first chamber is A1 with sample S1 at
        // position 0.
        experiment.addChamber(ChamberBuilder(channels).ids(L"C1", L"A" + n).sample(L"S" + n).position(number).build());
    }
    // Comes after the last change, so that callers start from an unmodified experiment and can
    // test what sets the flag.
    experiment.setModified(false);
    return experiment;
}

Data::Experiment experimentWithDropletCounts(const std::vector<std::size_t>& channels,
                                             const std::vector<std::size_t>& counts)
{
    auto experiment = experimentWithChambers(channels, 0);
    for (std::size_t c = 0; c < counts.size(); ++c) {
        std::vector<LibOrvid::Droplet> droplets(counts[c]);
        for (std::size_t k = 0; k < counts[c]; ++k) {
            droplets[k].position = {static_cast<std::int32_t>(k), 0};
            for (const auto channel : channels) {
                // The first channel tells chambers apart and the others do not: droplet 5 of
                // chamber 1 reads 105 in the first channel and 1005 in the rest. From 100 droplets
                // on, the first-channel ranges of neighbouring chambers overlap.
                droplets[k].fluorescence[channel] = channel == channels.front() ? 100 * c + k : 1000 + k;
            }
        }
        const auto n = std::to_wstring(c + 1);
        experiment.addChamber(
            ChamberBuilder(channels).ids(L"C1", L"A" + n).sample(L"S" + n).position(c).droplets(std::move(droplets)).build());
    }
    experiment.setModified(false);
    return experiment;
}

ExperimentBuilder::ExperimentBuilder()
{
    // Goes through the setter so that each default channel also gets its cluster entry, which
    // buildChambers() looks up with at().
    channels({0, 1, 2});
}

ExperimentBuilder& ExperimentBuilder::chambers(std::size_t count)
{
    m_chamber_count = count;
    return *this;
}

ExperimentBuilder& ExperimentBuilder::dropletsPerChamber(std::size_t count)
{
    m_droplets_per_chamber = count;
    return *this;
}

// Sets the channels in ascending order and gives each one default clusters. Earlier clusters()
// settings are lost, so call this first.
ExperimentBuilder& ExperimentBuilder::channels(std::vector<std::size_t> channels)
{
    std::sort(channels.begin(), channels.end());
    m_channels = std::move(channels);
    m_clusters.clear();
    for (const auto channel : m_channels) {
        m_clusters[channel] = ChannelClusters{};
    }
    return *this;
}

ExperimentBuilder& ExperimentBuilder::clusters(std::size_t channel, ChannelClusters clusters)
{
    // An entry for a channel outside the channel list has no effect, since buildChambers() reads
    // only the listed ones.
    m_clusters[channel] = clusters;
    return *this;
}

ExperimentBuilder& ExperimentBuilder::spillover(std::size_t from, std::size_t to, double fraction)
{
    // Keyed by the ordered pair, so a repeated call replaces the fraction, and the two directions
    // between a pair of channels are set separately.
    m_spillover[{from, to}] = fraction;
    return *this;
}

ExperimentBuilder& ExperimentBuilder::positiveOnlyIn(std::size_t chamber, std::vector<std::size_t> channels)
{
    // An empty list makes the chamber negative in every channel, while a chamber without an entry
    // is not restricted.
    m_positive_only[chamber] = std::move(channels);
    return *this;
}

ExperimentBuilder& ExperimentBuilder::exclusion(std::size_t chamber, LibUtils::Polygon polygon)
{
    // Polygons add up over calls, unlike the other settings per chamber, where the last call
    // replaces the one before.
    m_exclusions[chamber].push_back(std::move(polygon));
    return *this;
}

ExperimentBuilder& ExperimentBuilder::sampleTypes(std::size_t chamber, std::wstring codes)
{
    m_sample_types[chamber] = std::move(codes);
    return *this;
}

ExperimentBuilder& ExperimentBuilder::generalFlag(std::size_t chamber, std::wstring flag)
{
    m_flags[chamber] = std::move(flag);
    return *this;
}

ExperimentBuilder& ExperimentBuilder::seed(std::uint64_t seed)
{
    m_seed = seed;
    return *this;
}

// Simulates the chambers one after another from a single random sequence that restarts at the seed
// on each call. Repeated calls on an unchanged builder therefore give the same droplets. For each
// droplet it draws a value per channel, then adds spillover, then rounds.
std::vector<std::unique_ptr<LibOrvidQt::Data::Chamber>> ExperimentBuilder::buildChambers() const
{
    std::mt19937_64 random(m_seed);
    // The smallest square grid that holds all droplets: 300 droplets give a width of 18, and 100
    // give 10. With no droplets the width is 0, but the loop that divides by it does not run.
    const auto gridWidth = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(m_droplets_per_chamber))));
    std::vector<std::unique_ptr<LibOrvidQt::Data::Chamber>> chambers;
    for (std::size_t chamber = 0; chamber < m_chamber_count; ++chamber) {
        const auto restricted = m_positive_only.find(chamber);
        const auto mayBePositive = [&](std::size_t channel) {
            return restricted == m_positive_only.end() ||
                   std::find(restricted->second.begin(), restricted->second.end(), channel) !=
                       restricted->second.end();
        };
        std::vector<LibOrvid::Droplet> droplets(m_droplets_per_chamber);
        for (std::size_t number = 0; number < droplets.size(); ++number) {
            auto& droplet = droplets[number];
            droplet.position = {static_cast<std::int32_t>(number % gridWidth),
                                static_cast<std::int32_t>(number / gridWidth)};
            std::map<std::size_t, double> value;
            std::map<std::size_t, double> signal;
            for (const auto channel : m_channels) {
                const auto& clusters = m_clusters.at(channel);
                // The draw lies in [0, 1), so a fraction of 0 gives no positives and 1 gives only
                // positives. A channel that may not be positive skips the draw, so a restriction
                // also changes the random values that follow it.
                const bool positive = mayBePositive(channel) &&
                                      std::uniform_real_distribution<double>(0.0, 1.0)(random) < clusters.positiveFraction;
                const auto spread = static_cast<std::int64_t>(clusters.spread);
                // Both ends are included: a spread of 100 moves the value by -100 to 100.
                const auto noise = std::uniform_int_distribution<std::int64_t>(-spread, spread)(random);
                const double centre = static_cast<double>(positive ? clusters.positive : clusters.negative);
                value[channel] = centre + static_cast<double>(noise);
                // Spillover is taken from the part above the negative centre, noise included, so a
                // negative droplet passes on no more than its noise.
                signal[channel] = value[channel] - static_cast<double>(clusters.negative);
            }
            for (const auto& [route, fraction] : m_spillover) {
                // Reads the signals from before any spillover, so routes do not chain and their
                // order does not matter. With clusters at 1000 and 8000, no noise and a fraction
                // of 0.1, a positive droplet adds 700 to the target channel.
                value[route.second] += fraction * signal[route.first];
            }
            for (const auto& [channel, fluorescence] : value) {
                // Noise or a negative fraction can push a value below zero, and converting a
                // negative double to an unsigned type is undefined, so it is cut off at 0 first.
                droplet.fluorescence[channel] = static_cast<std::uint64_t>(std::max(0.0, std::round(fluorescence)));
            }
        }
        const auto name = L"A" + std::to_wstring(chamber + 1);
        const auto types = m_sample_types.find(chamber);
        ChamberBuilder built(m_channels);
        built.ids(L"C1", name)
            .position(chamber)
            .sampleTypes(types == m_sample_types.end() ? std::wstring() : types->second)
            .droplets(std::move(droplets));
        const auto flag = m_flags.find(chamber);
        if (flag != m_flags.end()) {
            // Set only on request, so that other chambers keep the default flag of ChamberBuilder.
            built.generalFlag(flag->second);
        }
        chambers.push_back(std::make_unique<LibOrvidQt::Data::Chamber>(built.build()));
    }
    return chambers;
}

LibOrvidQt::Data::Experiment ExperimentBuilder::build() const
{
    // Starts with no chambers, only the channel map and scanning parameters, because the simulated
    // chambers are added below.
    auto experiment = experimentWithChambers(m_channels, 0);
    for (auto& chamber : buildChambers()) {
        experiment.addChamber(std::move(*chamber));
    }
    experiment.setModified(false);
    return experiment;
}

std::vector<std::vector<LibUtils::Polygon>> ExperimentBuilder::exclusionPolygons() const
{
    // One list per chamber, empty where no polygon was set, so the result can be indexed by
    // chamber number.
    std::vector<std::vector<LibUtils::Polygon>> polygons(m_chamber_count);
    for (const auto& [chamber, list] : m_exclusions) {
        // Exclusions for chambers beyond the chamber count are left out. The check happens here
        // because chambers() may be called after exclusion().
        if (chamber < polygons.size()) {
            polygons[chamber] = list;
        }
    }
    return polygons;
}

void ExperimentBuilder::fill(LibOrvidQt::Data::DropletPipelines& pipelines,
                             const std::vector<std::unique_ptr<LibOrvidQt::Data::Chamber>>& chambers) const
{
    // Updates stay off until all chambers and polygons are in, so the pipelines are not left to
    // update after each step.
    pipelines.disableUpdates();
    const auto polygons = exclusionPolygons();
    for (std::size_t chamber = 0; chamber < chambers.size(); ++chamber) {
        // Taken before the chamber is added, when the count equals the index it will get.
        // Pipelines that already hold two chambers thus receive the first polygons at index 2, not
        // 0.
        const auto position = pipelines.chamberCount();
        pipelines.addChamber(*chambers[chamber]);
        if (chamber < polygons.size()) {
            for (const auto& polygon : polygons[chamber]) {
                pipelines.addExclusionPolygon(position, polygon);
            }
        }
    }
    pipelines.enableUpdates();
}

LibUtils::Polygon squarePolygon(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    // The corners run around the outline, so that the edges do not cross.
    return LibUtils::Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

} // namespace Vostra::TestSupport
