#include "liborvidqt/display/FluorescenceHistogram.h"

#include <cmath>
#include <limits>

namespace Vostra::LibOrvidQt {

std::size_t FluorescenceHistogram::binOf(std::uint64_t value)
{
    const auto quantised = (value / 100) * 100;
    // binWidth is 65535 / 80 exactly: in integers the same floor, without a division of
    // doubles per droplet, as long as 80 x value fits.
    if (quantised <= std::numeric_limits<std::uint64_t>::max() / 80) {
        return static_cast<std::size_t>(quantised * 80 / 65535);
    }
    return static_cast<std::size_t>(std::floor(static_cast<double>(quantised) / binWidth));
}

void FluorescenceHistogram::add(std::uint64_t value)
{
    const auto bin = binOf(value);
    if (bin < seededBins) {
        ++m_seeded[bin];
    } else {
        ++m_beyond[bin];
    }
}

void FluorescenceHistogram::addChamber(const DropletPipeline::SimpleModelBuffer& chamber, std::size_t channel)
{
    for (const auto& droplet : chamber.droplets()) {
        add(droplet.fluorescence.at(channel));
    }
}

void FluorescenceHistogram::add(const FluorescenceHistogram& other)
{
    for (std::size_t bin = 0; bin < seededBins; ++bin) {
        m_seeded[bin] += other.m_seeded[bin];
    }
    for (const auto& [bin, count] : other.m_beyond) {
        m_beyond[bin] += count;
    }
}

DataCollection FluorescenceHistogram::collection() const
{
    DataCollection bins;
    for (std::size_t bin = 0; bin < seededBins; ++bin) {
        bins.emplace_hint(bins.end(), static_cast<double>(bin) * binWidth, m_seeded[bin]);
    }
    for (const auto& [bin, count] : m_beyond) {
        bins.emplace_hint(bins.end(), static_cast<double>(bin) * binWidth, count);
    }
    return bins;
}

DataCollection::const_iterator largestBin(const DataCollection& bins)
{
    auto largest = bins.begin();
    for (auto bin = bins.begin(); bin != bins.end(); ++bin) {
        if (bin->second > largest->second) {
            largest = bin;
        }
    }
    return largest;
}

} // namespace Vostra::LibOrvidQt
