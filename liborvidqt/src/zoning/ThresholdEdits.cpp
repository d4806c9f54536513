#include "liborvidqt/zoning/ThresholdEdits.h"

#include "liborvidqt/zoning/ZoneCodes.h"
#include "libutils/MapAccess.h"

namespace Vostra::LibOrvidQt {

std::size_t ThresholdKey::thresholdIn(const Zoning::PosNegThreshold& zoning) const
{
    return LibUtils::valueAt(zoning.thresholdsOfChamber(chamber.chamberNumber()), channel);
}

void ThresholdChange::applyTo(Zoning::PosNegThreshold& zoning) const
{
    zoning.setThreshold(channel, chamber.chamberNumber(), value);
}

std::vector<std::size_t> combinationsWithPositiveChannel(std::size_t channelCount, std::size_t position)
{
    const std::size_t codeCount = Zoning::powerOfTwo(channelCount);
    std::vector<std::size_t> codes;
    if (position >= channelCount) {
        return codes;
    }
    const std::size_t bit = std::size_t{1} << position;
    codes.reserve(codeCount / 2);
    for (std::size_t code = 0; code < codeCount; ++code) {
        if ((code & bit) != 0) {
            codes.push_back(code);
        }
    }
    return codes;
}

} // namespace Vostra::LibOrvidQt
