/*
 * Builds a new map from channel to colour id, with the wide strings of channelColorIds() converted
 * to QString.
 */
#include "liborvidgui/style/Palette.h"

namespace Vostra::LibOrvidGui::Detail {

std::map<std::size_t, QString> makeChannelColors()
{
    std::map<std::size_t, QString> colors;
    for (const auto& [channel, colorId] : LibOrvidQt::channelColorIds()) {
        colors.emplace(channel, QString::fromStdWString(colorId));
    }
    return colors;
}

} // namespace Vostra::LibOrvidGui::Detail
