#pragma once

#include "liborvidgui/channels/ChannelSelectionWidget.h"

#include "liborvidqt/data/Experiment.h"

#include <QList>

namespace Vostra::LibOrvidGui {

// The selector's entries for an experiment's channel map, in ascending channel id: the
// colour parsed from the channel's colour id, the name "<colour name>(<fluorophore>)".
QList<ChannelSelectionWidget::ChannelEntry> channelEntries(const LibOrvidQt::Data::ChannelMap& channels);

} // namespace Vostra::LibOrvidGui
