#include "DropletPacking.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vostra::ChamberGen {

namespace {

// The centres of a hexagonal lattice of spacing `a`, turned by a random angle, that cover the chamber.
std::vector<cv::Point2d> latticeSites(const cv::Rect& chamber, double a, std::mt19937_64& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double angle = unit(random) * M_PI / 3;
    const cv::Point2d origin(chamber.x + chamber.width * 0.5 + unit(random) * a,
                             chamber.y + chamber.height * 0.5 + unit(random) * a);
    const double rowPitch = a * std::sqrt(3.0) / 2;
    const double reach = std::hypot(chamber.width, chamber.height) * 0.5 + 2 * a;
    const int rows = static_cast<int>(reach / rowPitch) + 1;
    const int columns = static_cast<int>(reach / a) + 1;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    std::vector<cv::Point2d> sites;
    for (int j = -rows; j <= rows; ++j) {
        for (int i = -columns; i <= columns; ++i) {
            const double u = i * a + ((j & 1) != 0 ? a / 2 : 0.0);
            const double v = j * rowPitch;
            sites.emplace_back(origin.x + c * u - s * v, origin.y + s * u + c * v);
        }
    }
    return sites;
}

bool fitsInChamber(const ChamberLayout& layout, const cv::Point2d& centre, double radius)
{
    const int x = static_cast<int>(std::lround(centre.x));
    const int y = static_cast<int>(std::lround(centre.y));
    if (x < 0 || y < 0 || x >= layout.field.width || y >= layout.field.height) {
        return false;
    }
    return layout.wallDistance.at<float>(y, x) >= radius + 0.5;
}

void removeGaps(const ChamberSpec& spec, double diameter, std::vector<PlacedDroplet>& droplets, std::mt19937_64& random)
{
    for (std::size_t g = 0; g < spec.gaps && !droplets.empty(); ++g) {
        std::uniform_int_distribution<std::size_t> pick(0, droplets.size() - 1);
        const cv::Point2d centre = droplets[pick(random)].centre;
        const double reach = spec.gapRadius * diameter;
        droplets.erase(std::remove_if(droplets.begin(), droplets.end(),
                                      [&](const PlacedDroplet& d) { return cv::norm(d.centre - centre) < reach; }),
                       droplets.end());
    }
}

std::size_t nearestNeighbour(const std::vector<PlacedDroplet>& droplets, std::size_t index)
{
    std::size_t best = index;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t k = 0; k < droplets.size(); ++k) {
        const double distance = cv::norm(droplets[k].centre - droplets[index].centre);
        if (k != index && !droplets[k].coalesced && distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

// Merges random droplets with their nearest neighbour into one elongated droplet.
void coalesce(std::size_t count, std::vector<PlacedDroplet>& droplets, std::mt19937_64& random)
{
    for (std::size_t c = 0; c < count && droplets.size() >= 2; ++c) {
        std::uniform_int_distribution<std::size_t> pick(0, droplets.size() - 1);
        std::size_t first = pick(random);
        for (int attempt = 0; droplets[first].coalesced && attempt < 100; ++attempt) {
            first = pick(random);
        }
        const std::size_t second = nearestNeighbour(droplets, first);
        if (second == first || droplets[first].coalesced) {
            return;
        }
        const PlacedDroplet& a = droplets[first];
        const PlacedDroplet& b = droplets[second];
        PlacedDroplet merged;
        merged.centre = (a.centre + b.centre) * 0.5;
        const cv::Point2d between = b.centre - a.centre;
        const double distance = cv::norm(between);
        merged.axis = between * (1.0 / distance);
        merged.radius = (a.radius + b.radius) * 0.5;
        merged.halfLength = distance * 0.5 + merged.radius;
        merged.coalesced = true;
        merged.positive.resize(a.positive.size());
        for (std::size_t k = 0; k < a.positive.size(); ++k) {
            merged.positive[k] = a.positive[k] || b.positive[k];
        }
        droplets.erase(droplets.begin() + static_cast<std::ptrdiff_t>(std::max(first, second)));
        droplets.erase(droplets.begin() + static_cast<std::ptrdiff_t>(std::min(first, second)));
        droplets.push_back(std::move(merged));
    }
}

void saturate(std::size_t count, std::vector<PlacedDroplet>& droplets, std::mt19937_64& random)
{
    std::vector<std::size_t> candidates;
    for (std::size_t k = 0; k < droplets.size(); ++k) {
        if (!droplets[k].coalesced) {
            candidates.push_back(k);
        }
    }
    std::shuffle(candidates.begin(), candidates.end(), random);
    for (std::size_t k = 0; k < std::min(count, candidates.size()); ++k) {
        droplets[candidates[k]].saturated = true;
    }
}

} // namespace

std::vector<PlacedDroplet> packDroplets(const ChamberSpec& spec, const ChamberLayout& layout, std::mt19937_64& random)
{
    const double diameter = spec.dropDiameter / spec.resolution;
    const double spacing = diameter * (1.0 + spec.latticeGap);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::bernoulli_distribution vacancy(std::clamp(spec.vacancyFraction, 0.0, 1.0));

    std::vector<PlacedDroplet> droplets;
    for (const auto& site : latticeSites(layout.chamber, spacing, random)) {
        PlacedDroplet droplet;
        droplet.centre = site + cv::Point2d(normal(random), normal(random)) * (spec.positionJitter * diameter);
        droplet.radius = diameter * std::max(0.5, 1.0 + spec.diameterSpread * normal(random)) * 0.5;
        droplet.halfLength = droplet.radius;
        const bool missing = vacancy(random);
        if (missing || !fitsInChamber(layout, droplet.centre, droplet.radius)) {
            continue;
        }
        for (const auto& channel : spec.channels) {
            std::bernoulli_distribution positive(std::clamp(channel.positiveFraction, 0.0, 1.0));
            droplet.positive.push_back(positive(random));
        }
        droplets.push_back(std::move(droplet));
    }
    removeGaps(spec, diameter, droplets, random);
    coalesce(spec.coalescedDroplets, droplets, random);
    saturate(spec.saturatedDroplets, droplets, random);
    return droplets;
}

} // namespace Vostra::ChamberGen
