#include "liborvidqt/analysis/ZephralVexorBase.h"

#include "libutils/Contract.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace Vostra::LibOrvid::Analysis {

ZephralVexorBase::ZephralVexorBase(const Config& /*config*/, ChipAllChannels chip_)
    : maskGenerators(Masks::makeMaskGeneratorRegistry()), chip(std::move(chip_))
{
}

std::vector<LibUtils::SizePoint> ZephralVexorBase::artifactPositions() const
{
    std::vector<LibUtils::SizePoint> positions;
    for (const Droplet& droplet : droplets) {
        if (droplet.isRejected()) {
            const auto centre = droplet.center();
            positions.push_back({centre.x() + imageOffset.x(), centre.y() + imageOffset.y()});
        }
    }
    return positions;
}

std::vector<LibOrvid::Droplet> ZephralVexorBase::validDroplets() const
{
    using LibUtils::narrow;
    std::vector<LibOrvid::Droplet> valid;
    for (const Droplet& droplet : droplets) {
        if (!droplet.isValid()) {
            continue;
        }
        LibOrvid::Droplet kept;
        for (const auto& [channel, value] : droplet.fluorescence) {
            kept.fluorescence[channel] = narrow<std::uint64_t>(std::round(value));
        }
        const auto centre = droplet.center();
        kept.position = {narrow<std::int32_t>(centre.x() + imageOffset.x()),
                         narrow<std::int32_t>(centre.y() + imageOffset.y())};
        valid.push_back(std::move(kept));
    }
    return valid;
}

void ZephralVexorBase::setClasses(const std::vector<ClassMap>& classes)
{
    setClasses(std::vector<ClassMap>(classes));
}

void ZephralVexorBase::setClasses(std::vector<ClassMap>&& classes)
{
    VEXOR_EXPECTS(classes.size() == droplets.size());
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        droplets[i].classes = std::move(classes[i]);
    }
}

} // namespace Vostra::LibOrvid::Analysis
