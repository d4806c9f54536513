#pragma once

#include "liborvidgui/channels/ChannelSelectionWidget.h"

#include "liborvidqt/data/Experiment.h"

#include <QList>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::LibOrvidGui {

// The selector's entries for an experiment's channel map, in ascending channel id: the
// colour parsed from the channel's colour id, the name "<colour name>(<fluorophore>)".
QList<ChannelSelectionWidget::ChannelEntry> channelEntries(const LibOrvidQt::Data::ChannelMap& channels);
// The same for the data set's experiment.
QList<ChannelSelectionWidget::ChannelEntry> channelEntries(LibOrvidQt::Data::ExperimentDataSet* const& holder);

} // namespace Vostra::LibOrvidGui
