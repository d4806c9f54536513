#include "datamodelsupport/ExperimentBuilder.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "liborvidqt/data/Channels.h"

namespace Vostra::TestSupport {

using namespace LibOrvidQt;

Data::ChannelMap channelMap(const std::vector<std::size_t>& channels)
{
    Data::ChannelMap map;
    for (const auto channel : channels) {
        const auto id = std::to_wstring(channel);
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
        experiment.addChamber(ChamberBuilder(channels).ids(L"C1", L"A" + n).sample(L"S" + n).position(number).build());
    }
    experiment.setModified(false);
    return experiment;
}

} // namespace Vostra::TestSupport
