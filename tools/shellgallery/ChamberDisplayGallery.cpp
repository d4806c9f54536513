// The chamber image panel of the explore screen over a small generated experiment, with and
// without the right to exclude droplets.

#include "ShellGallery.h"

#include "screens/explore/ChamberDisplay.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

namespace Vostra::ShellGallery {

void addChamberDisplay(Gallery& gallery)
{
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    auto experiment = TestSupport::experimentWithChambers({0, 2, 4}, 2);
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));

    for (const bool mayExclude : {true, false}) {
        Gui::ChamberDisplay panel(&dataSet);
        panel.processNewChannelConfiguration({});
        panel.setExclusionEnabled(mayExclude);
        panel.resize(1100, 700);
        gallery.save(&panel, mayExclude ? QStringLiteral("chamber_display") : QStringLiteral("chamber_display_read_only"));
    }
}

} // namespace Vostra::ShellGallery
