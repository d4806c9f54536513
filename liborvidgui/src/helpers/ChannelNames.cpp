/*
 * Gives a channel its default display name: a colour among three channels, a number otherwise.
 */
#include "liborvidgui/helpers/ChannelNames.h"

#include <QObject>

namespace Vostra::LibOrvidGui {

QString defaultChannelColorName(std::size_t channelIndex, std::size_t channelCount)
{
    if (channelCount == 3) {
        switch (channelIndex) {
        case 0:
            return QObject::tr("Blue");
        case 1:
            return QObject::tr("Green");
        default:
            return QObject::tr("Red");
        }
    }
    // Indexes start at zero, names at one: index 0 of 4 is Channel_1.
    return QObject::tr("Channel_%1").arg(channelIndex + 1);
}

} // namespace Vostra::LibOrvidGui
