#pragma once
// Experiments for the tests of the experiment header: the builder's chambers with reader
// details, a focus and exposure times, loaded into a data set.

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvid/analysis/ChipType.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Vostra::Gui::HeaderTests {

// Chambers "C1-A<n + 1>" with sample "S<n + 1>" over `channels` (fluorophores "F<c>", targets
// "T<c>"); scanner "SC-3", mix "Mix A", kit "Kit 9", chip type ilvo, template `templateName`;
// focus 1.234567 mm; exposure 100 ms per channel, 300 for channel 3.
inline LibOrvidQt::Data::Experiment headerExperiment(const std::vector<std::size_t>& channels, std::size_t chambers,
                                                     const std::wstring& templateName = L"Template 7")
{
    LibOrvid::ScanningParameters scanning;
    scanning.zValue = 1.234567;
    for (const auto channel : channels) {
        scanning.exposureTimes[channel] = channel == 3 ? 300 : 100;
    }
    LibOrvidQt::Data::Experiment experiment(L"Header", TestSupport::channelMap(channels), scanning, L"",
                                            LibOrvid::Analysis::Config(), L"/data/header.zvr", boost::none);
    LibOrvidQt::Data::ExperimentDetails details;
    details.scannerType = L"SC-3";
    details.mixName = L"Mix A";
    details.kitName = L"Kit 9";
    details.chipType = LibOrvid::Analysis::ChipType::Ilvo;
    details.templateName = templateName;
    for (std::size_t number = 0; number < chambers; ++number) {
        const auto n = std::to_wstring(number + 1);
        experiment.addChamber(
            TestSupport::ChamberBuilder(channels).ids(L"C1", L"A" + n).sample(L"S" + n).position(number).details(details).build());
    }
    experiment.setModified(false);
    return experiment;
}

// As the shell's opening does: installed, then announced as loaded.
inline void load(LibOrvidQt::Data::ExperimentDataSet& dataSet, LibOrvidQt::Data::Experiment experiment)
{
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
    dataSet.setModified(false);
    dataSet.triggerExperimentLoadedOrAdded();
}

} // namespace Vostra::Gui::HeaderTests
