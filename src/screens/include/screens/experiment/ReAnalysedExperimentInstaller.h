#pragma once
// Where the quality-control screen hands an experiment it has re-analysed: the central screen
// installs it as the loaded experiment, without the steps of opening a file.

#include "liborvidqt/data/Experiment.h"

namespace Vostra::Gui {

class ReAnalysedExperimentInstaller {
public:
    // GUI thread. Replaces the loaded experiment with `content` and brings every screen in step
    // with it; no regulatory or checksum check and no "Experiment loaded: " audit entry.
    // Throws what the data set throws, the loaded experiment kept then.
    virtual void installReAnalysedExperiment(LibOrvidQt::Data::ExperimentContent&& content) = 0;

protected:
    ~ReAnalysedExperimentInstaller() = default;
};

} // namespace Vostra::Gui
