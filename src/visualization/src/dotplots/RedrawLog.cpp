#include "visualization/dotplots/RedrawLog.h"

#include "libutils/Log.h"

#include <QObject>
#include <QString>

namespace Vostra::Gui::Visualization::Dotplots {

void logDrawn(const QObject* plot, qint64 milliseconds)
{
    LibUtils::log((QString::fromLatin1(plot->metaObject()->className()) + QStringLiteral(" drawn in ")
                   + QString::number(milliseconds) + QStringLiteral("ms"))
                      .toStdWString(),
                  LibUtils::Trace);
}

void logNotDrawn(const QObject* plot, const std::exception& error)
{
    LibUtils::log((QString::fromLatin1(plot->metaObject()->className()) + QStringLiteral(" not drawn: ")
                   + QString::fromLocal8Bit(error.what()))
                      .toStdWString(),
                  LibUtils::Error);
}

} // namespace Vostra::Gui::Visualization::Dotplots
