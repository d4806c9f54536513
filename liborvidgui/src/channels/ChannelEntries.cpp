#include "liborvidgui/channels/ChannelEntries.h"

namespace Vostra::LibOrvidGui {

QList<ChannelSelectionWidget::ChannelEntry> channelEntries(const LibOrvidQt::Data::ChannelMap& channels)
{
    QList<ChannelSelectionWidget::ChannelEntry> entries;
    for (const auto& [id, channel] : channels) {
        entries.append({QColor(QString::fromStdWString(channel.color)),
            QString::fromStdWString(channel.name) + QStringLiteral("(") + QString::fromStdWString(channel.fluorophoreId)
                + QStringLiteral(")"),
            id});
    }
    return entries;
}

} // namespace Vostra::LibOrvidGui
