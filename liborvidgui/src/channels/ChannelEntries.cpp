/*
 * Turns a channel map, given directly or taken from a data set's experiment, into the colour,
 * label and id entries that ChannelSelectionWidget shows, in the map's order.
 */
#include "liborvidgui/channels/ChannelEntries.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"

namespace Vostra::LibOrvidGui {

QList<ChannelSelectionWidget::ChannelEntry> channelEntries(const LibOrvidQt::Data::ChannelMap& channels)
{
    QList<ChannelSelectionWidget::ChannelEntry> entries;
    for (const auto& [id, channel] : channels) {
        // A channel named A with fluorophore id B is labelled A(B).
        entries.append({QColor(QString::fromStdWString(channel.color)),
            QString::fromStdWString(channel.name) + QStringLiteral("(") + QString::fromStdWString(channel.fluorophoreId)
                + QStringLiteral(")"),
            id});
    }
    return entries;
}

// The holder is dereferenced unchecked, so it must not be null.
QList<ChannelSelectionWidget::ChannelEntry> channelEntries(LibOrvidQt::Data::ExperimentDataSet* const& holder)
{
    return channelEntries(holder->experiment().channels());
}

} // namespace Vostra::LibOrvidGui
