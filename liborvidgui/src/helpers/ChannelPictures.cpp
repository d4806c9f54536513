/*
 * Supplies default channel names, by colour for exactly three channels and by number otherwise,
 * and the icon that belongs to a quality flag's text.
 */
#include "liborvidgui/helpers/ChannelPictures.h"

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
        // Among three channels, index 2 and anything above it end here.
        default:
            return QObject::tr("Red");
        }
    }
    return QObject::tr("Channel_%1").arg(channelIndex + 1);
}

QPixmap qualityFlagPixmap(const QString& flag)
{
    if (flag == QLatin1String("Red")) {
        return QPixmap(QStringLiteral(":/images/red-flag.png"));
    }
    if (flag == QLatin1String("Yellow")) {
        return QPixmap(QStringLiteral(":/images/yellow-flag.png"));
    }
    if (flag == QLatin1String("Green")) {
        return QPixmap(QStringLiteral(":/images/green-flag.png"));
    }
    if (flag == QLatin1String("Gray")) {
        return QPixmap(QStringLiteral(":/images/gray-flag.png"));
    }
    // Matching is case-sensitive, so "red" also ends here with a null pixmap, which isNull()
    // detects.
    return QPixmap();
}

} // namespace Vostra::LibOrvidGui
