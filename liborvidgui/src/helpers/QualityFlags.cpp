/*
 * Maps a quality flag's text to its icon in the Qt resources.
 */
#include "liborvidgui/helpers/QualityFlags.h"

namespace Vostra::LibOrvidGui {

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
    // Other text, including another letter case or an empty string, gives a null pixmap.
    return QPixmap();
}

} // namespace Vostra::LibOrvidGui
