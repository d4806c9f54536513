#pragma once
// The questions that adding an experiment raises: where the added experiment differs from the
// loaded one in a way the merge accepts, but that the user should know of.

#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/dataset/DropletData.h"

#include <QStringList>

namespace Vostra::Gui {

// One warning per difference, in this order: scanning parameters, channel records (ids,
// fluorophores, targets, names), analysis configuration, compensation (the one in force
// against the one stored with the added file), chip type. A chip type of its own also makes
// the configurations differ, so it gives the third and the fifth warning. The chip type is the
// configuration's and the one the reader recorded with the chambers (presence and value):
// the merge refuses configurations of other chip types, so the recorded one tells chips apart.
QStringList checkCompatibility(const LibOrvidQt::Data::DropletData& loaded,
                               const LibOrvidQt::Data::ExperimentContent& added);

} // namespace Vostra::Gui
