/*
 * Builds a synthetic chamber from a spec and writes it out or hands it over in memory. Generation
 * derives the layout, places the droplets, scatters the dust, renders one image per channel from
 * these same objects and records them as the truth. Placement and dust share one random generator
 * seeded from the spec, so the order of the draws matters. The result carries a copy of its spec,
 * from which the file names and the matching analysis configuration are derived later.
 */
#include "chambergen/ChamberGenerator.h"

#include "ChamberLayout.h"
#include "ChannelRenderer.h"
#include "DropletPacking.h"
#include "liborvid/analysis/ConfigWriter.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace Vostra::ChamberGen {

using LibOrvid::Analysis::ChannelConfig;
using LibOrvid::Analysis::Config;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double dustLevel = 40000.0;

// Converts character by character, so it is meant for ASCII names such as A1, which pass
// unchanged.
std::string narrowText(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Draws pixels from the chamber's bounding rectangle until one lies in the region mask, which
// makes each masked pixel equally likely. The mask is indexed in full-field coordinates and must
// have a nonzero pixel inside the rectangle, or the loop would not end.
cv::Point2d randomPointInChamber(const ChamberLayout& layout, std::mt19937_64& random)
{
    // The distribution includes both bounds, hence the minus one: a chamber at column 41 that is
    // 523 wide spans columns 41 to 563.
    std::uniform_int_distribution<int> column(layout.chamber.x, layout.chamber.x + layout.chamber.width - 1);
    std::uniform_int_distribution<int> row(layout.chamber.y, layout.chamber.y + layout.chamber.height - 1);
    for (;;) {
        const cv::Point p(column(random), row(random));
        if (layout.region.at<unsigned char>(p) != 0) {
            return {static_cast<double>(p.x), static_cast<double>(p.y)};
        }
    }
}

std::vector<DustSpeck> scatterDust(const ChamberSpec& spec, const ChamberLayout& layout, std::mt19937_64& random)
{
    const double diameter = spec.dropDiameter / spec.resolution;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<DustSpeck> dust;
    for (std::size_t k = 0; k < spec.dustArtefacts; ++k) {
        DustSpeck speck;
        speck.level = dustLevel;
        const cv::Point2d centre = randomPointInChamber(layout, random);
        // A radius of 0.25 to 1.25 droplet diameters. With a diameter of 18.7 pixels and a draw of
        // 0.5 it is 18.7 * 1.5 * 0.5, about 14 pixels.
        const double reach = diameter * (0.5 + 2.0 * unit(random)) * 0.5;
        for (int b = 0; b < 3; ++b) {
            // An axis looks the same after half a turn, so angles up to pi cover every
            // orientation, while the direction of the offset below needs the full circle.
            const double angle = unit(random) * pi;
            const double offset = unit(random) * reach * 0.4;
            const double direction = unit(random) * 2 * pi;
            // The offset is at most 0.4 of the reach and the first size at most 0.6, so together
            // they do not exceed the radius recorded as truth. The second size is at most 0.4, so
            // it does not exceed the first.
            speck.blobs.push_back({centre + cv::Point2d(std::cos(direction), std::sin(direction)) * offset,
                                   cv::Point2d(std::cos(angle), std::sin(angle)), reach * (0.4 + 0.2 * unit(random)),
                                   reach * (0.15 + 0.25 * unit(random))});
        }
        speck.truth = {centre.x, centre.y, reach};
        dust.push_back(std::move(speck));
    }
    return dust;
}

ChamberTruth truthOf(const ChamberSpec& spec, const ChamberLayout& layout, const std::vector<PlacedDroplet>& droplets,
                     const std::vector<DustSpeck>& dust)
{
    ChamberTruth truth;
    truth.fieldSize = {static_cast<std::size_t>(layout.field.width), static_cast<std::size_t>(layout.field.height)};
    truth.chamberTopLeft = {static_cast<std::size_t>(layout.chamber.x), static_cast<std::size_t>(layout.chamber.y)};
    truth.chamberSize = {static_cast<std::size_t>(layout.chamber.width),
                         static_cast<std::size_t>(layout.chamber.height)};
    // One counter per channel of the spec; a droplet's list of positives must not be longer than
    // that.
    truth.positives.assign(spec.channels.size(), 0);
    for (const auto& d : droplets) {
        truth.droplets.push_back({d.centre.x, d.centre.y, 2 * d.halfLength, d.positive, d.saturated, d.coalesced});
        // Saturated and coalesced droplets are listed above but not counted. The condition must
        // stay the same as in ordinaryDroplets, so that the positives are a part of that number.
        if (!d.saturated && !d.coalesced) {
            for (std::size_t k = 0; k < d.positive.size(); ++k) {
                truth.positives[k] += d.positive[k] ? 1 : 0;
            }
        }
    }
    for (const auto& speck : dust) {
        truth.artefacts.push_back(speck.truth);
    }
    return truth;
}

void writeText(const std::filesystem::path& path, const std::string& text)
{
    // Binary mode keeps line ends the same on every platform.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A failed open makes the output above fail as well, so this one test covers both.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

std::size_t ChamberTruth::ordinaryDroplets() const
{
    return static_cast<std::size_t>(std::count_if(droplets.begin(), droplets.end(),
                                                  [](const TruthDroplet& d) { return !d.saturated && !d.coalesced; }));
}

std::vector<ChannelSpec> defaultChannels(std::size_t count)
{
    static const std::vector<ChannelSpec> all{{12000.0, 30000.0, 0.03}, {8000.0, 28000.0, 0.15},
                                              {7000.0, 24000.0, 0.3},   {9000.0, 26000.0, 0.08},
                                              {6000.0, 20000.0, 0.5},   {10000.0, 34000.0, 0.01}};
    if (count == 0 || count > all.size()) {
        throw std::invalid_argument("a generated chamber has 1 to 6 channels");
    }
    // Takes the first entries of the table, so asking for more channels leaves the earlier ones
    // unchanged.
    return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count)};
}

ChamberSpec fullSizeChamber(std::size_t channels)
{
    ChamberSpec spec;
    spec.channels = defaultChannels(channels);
    return spec;
}

ChamberSpec smallChamber(std::size_t channels)
{
    ChamberSpec spec;
    spec.resolution = 40.0;
    // Scales with the resolution: 126 * 40 / 6.75 is about 746.7 micrometres, which at 40 per
    // pixel is 18.7 pixels, the same as 126 / 6.75.
    spec.dropDiameter = 126.0 * 40.0 / 6.75;
    // Room for the chamber plus two droplet diameters on every side.
    spec.chamberOffset = {41, 39};
    spec.fieldMargin = {45, 45};
    spec.gaps = 1;
    spec.gapRadius = 1.5;
    spec.channels = defaultChannels(channels);
    return spec;
}

Config configFor(const ChamberSpec& spec)
{
    Config config;
    config.m_chip_type = spec.chipType;
    config.m_chip_version = spec.chipVersion;
    config.m_resolution = spec.resolution;
    config.m_drop_diameter = spec.dropDiameter;
    config.m_reference_channel = 0;
    // emplace does not replace an existing key, so entries from the default configuration would
    // otherwise survive.
    config.channels.clear();
    for (std::size_t k = 0; k < spec.channels.size(); ++k) {
        config.channels.emplace(k, ChannelConfig("Chan" + std::to_string(k) + "-Fluo"));
    }
    return config;
}

GeneratedChamber generateChamber(const ChamberSpec& spec)
{
    // Specs with their own channel list may have up to 9 channels, more than the presets offer.
    if (spec.channels.empty() || spec.channels.size() > 9) {
        throw std::invalid_argument("a generated chamber has 1 to 9 channels");
    }
    std::mt19937_64 random(spec.seed);
    const ChamberLayout layout = layoutFor(spec);
    // Droplets are drawn before dust from the same generator; swapping the two calls would change
    // what a seed gives for chambers with dust.
    const std::vector<PlacedDroplet> droplets = packDroplets(spec, layout, random);
    const std::vector<DustSpeck> dust = scatterDust(spec, layout, random);

    GeneratedChamber chamber;
    chamber.spec = spec;
    const ChannelRenderer renderer(spec, layout);
    for (std::size_t channel = 0; channel < spec.channels.size(); ++channel) {
        chamber.images.push_back(renderer.render(droplets, dust, channel));
    }
    chamber.truth = truthOf(spec, layout, droplets, dust);
    return chamber;
}

std::vector<LibImageProcessing::Image> analysisImages(const GeneratedChamber& chamber)
{
    std::vector<LibImageProcessing::Image> images;
    for (const auto& mat : chamber.images) {
        // A new Mat for each channel: copies of a Mat share their pixels and convertTo reuses a
        // buffer that fits, so a single Mat outside the loop could let one channel overwrite
        // another.
        cv::Mat scaled;
        mat.convertTo(scaled, CV_32F, 1.0 / 65535.0);
        images.emplace_back(scaled);
    }
    return images;
}

LibOrvid::Analysis::ChipAllChannels chipOf(const GeneratedChamber& chamber)
{
    LibOrvid::Analysis::ChipAllChannels chip;
    auto images = analysisImages(chamber);
    for (std::size_t channel = 0; channel < images.size(); ++channel) {
        // The empty folder leaves a bare file name such as gen_A1_1.tif for channel 0.
        chip.addChannelImage(imagePath(chamber.spec, {}, channel), std::move(images[channel]));
    }
    return chip;
}

std::filesystem::path imagePath(const ChamberSpec& spec, const std::filesystem::path& folder, std::size_t channel)
{
    return folder / (spec.stem + "_" + narrowText(spec.chamberName) + "_" + std::to_string(channel + 1) + ".tif");
}

std::filesystem::path truthPath(const ChamberSpec& spec, const std::filesystem::path& folder)
{
    return folder / (spec.stem + "_" + narrowText(spec.chamberName) + "_truth.json");
}

// Writes the images first, then the truth and the configuration. The first failure throws and
// leaves the files already written in place.
std::vector<std::filesystem::path> writeChamber(const GeneratedChamber& chamber, const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> paths;
    for (std::size_t channel = 0; channel < chamber.images.size(); ++channel) {
        const auto path = imagePath(chamber.spec, folder, channel);
        if (!cv::imwrite(path.string(), chamber.images[channel])) {
            throw std::runtime_error("cannot write " + path.string());
        }
        paths.push_back(path);
    }
    writeText(truthPath(chamber.spec, folder), truthToJson(chamber.truth));
    // This name contains neither stem nor chamber, so a second chamber written to the same folder
    // replaces the configuration of the first.
    writeText(folder / "config.yaml", LibOrvid::Analysis::configToYaml(configFor(chamber.spec)));
    return paths;
}

} // namespace Vostra::ChamberGen
