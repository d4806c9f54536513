// The set-up an imported experiment gets once its chambers are in: poolings by chamber
// label, the chambers' group numbers, and the default analysis.

#include "liborvidqt/data/Experiment.h"

#include "liborvidqt/zoning/ThresholdEdits.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QString>

namespace Vostra::LibOrvidQt::Data {

// Turns each list of labels into one pooling. A label that no chamber has ends the import set-up
// with an exception, while a list that cannot form a pooling is only logged and left out.
void Experiment::createPoolingsByLabel(const std::vector<std::vector<std::wstring>>& poolings)
{
    for (const auto& labels : poolings) {
        std::vector<LibOrvid::Index> indexes;
        for (const auto& label : labels) {
            const auto found = std::find_if(m_chambers.begin(), m_chambers.end(),
                                            [&](const auto& chamber) { return chamber->chamberId() == label; });
            if (found == m_chambers.end()) {
                throw LibUtils::RuntimeError(L"Unable to find " + label);
            }
            // The place in m_chambers is the chamber number that poolings use as key. If two
            // chambers share a label, the first one is taken.
            indexes.emplace_back(static_cast<std::uint64_t>(found - m_chambers.begin()));
        }
        // The pooling manager takes two distinct chambers or more, none of them pooled yet.
        if (!canPoolTogether(indexes)) {
            LibUtils::log(L"Pooling left out: its chambers cannot be pooled together", LibUtils::Warning);
            continue;
        }
        createPooling(std::move(indexes));
    }
}

// Needs the poolings to be in place. Pooling groups take the first positions and unpooled chambers
// follow in number order. With five chambers and one pooling of 1 and 3, those two get position 0
// with sub-positions 0 and 1, and chambers 0, 2 and 4 get positions 1, 2 and 3.
void Experiment::assignPoolingPositions()
{
    std::uint64_t unpooled = 0;
    for (std::size_t number = 0; number < m_chambers.size(); ++number) {
        const LibOrvid::Index index(static_cast<std::uint64_t>(number));
        auto& chamber = *m_chambers[number];
        if (const auto group = poolingGroupOf(index)) {
            const auto& pooling = poolings()[*group];
            const auto place = std::find_if(pooling.begin(), pooling.end(),
                                            [&](const auto& key) { return key.chamberNumber() == number; });
            chamber.setPosition(static_cast<std::uint64_t>(*group));
            chamber.setSubPosition(static_cast<std::uint64_t>(place - pooling.begin()));
        } else {
            chamber.setPosition(poolingCount() + unpooled++);
            chamber.setSubPosition(0);
        }
    }
}

// Adds one population per channel, holding the zones where that channel is positive, after the
// populations already there.
void Experiment::initDefaultAnalysis(const LibOrvid::Compensation& compensation,
                                     const std::vector<std::size_t>& channels, const ChannelMap& channelMap)
{
    VEXOR_EXPECTS(channels.size() == channelMap.size());
    // Comes first so that the threshold zoning is set before populations refer to its zones.
    computeThresholds(compensation, channels);
    std::size_t position = 0;
    for (const auto& [channel, info] : channelMap) {
        const auto index = addPopulation();
        // The channel's place in the map is passed, not its id: with channels 0, 2 and 5, channel
        // 5 has place 2.
        population(index) = Population::Population(combinationsWithPositiveChannel(channelMap.size(), position++),
                                                   QString::fromStdWString(info.name) + QStringLiteral(" Channel"),
                                                   QColor(QString::fromStdWString(info.color)));
    }
}

} // namespace Vostra::LibOrvidQt::Data
