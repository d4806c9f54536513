/*
 * Indexes an experiment's chambers by full id, each with its position and sub-position.
 */
#include "liborvidgui/data/ChamberValues.h"

#include "liborvidqt/data/Experiment.h"

namespace Vostra::LibOrvidQt::Data {

std::map<std::wstring, std::pair<std::uint64_t, std::uint64_t>> chamberValuesByFullId(const Experiment& experiment)
{
    std::map<std::wstring, std::pair<std::uint64_t, std::uint64_t>> values;
    for (const auto& chamber : experiment.chambers()) {
        // If two chambers share a full id, the later one replaces the earlier.
        values[chamber->fullId()] = {chamber->position(), chamber->subPosition()};
    }
    return values;
}

} // namespace Vostra::LibOrvidQt::Data
