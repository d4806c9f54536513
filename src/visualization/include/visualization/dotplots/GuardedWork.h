#pragma once
// The body of a plot's slot that may fail (saving, copying): no exception leaves it, since Qt
// would end the process; a failure is logged at error severity with the class name.

#include "libutils/Log.h"

#include <QObject>
#include <QString>

#include <exception>

namespace Vostra::Gui::Visualization::Dotplots {

template <class Work> void guarded(const QObject* object, Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        LibUtils::log((QString::fromLatin1(object->metaObject()->className()) + QStringLiteral(": ")
                       + QString::fromLocal8Bit(error.what()))
                          .toStdWString(),
                      LibUtils::Error);
    }
}

} // namespace Vostra::Gui::Visualization::Dotplots
