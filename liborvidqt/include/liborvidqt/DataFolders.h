#pragma once

#include <QDir>
#include <QString>

namespace Vostra::LibOrvidQt {

// Creates `folder` inside `dir` when nothing of that name exists, then moves `dir`
// into it. On failure `dir` stays where it was.
bool enterOrCreateFolder(QDir& dir, const QString& folder);

// The machine-wide data folder: PROGRAMDATA (else HOME, else the current folder) + "Vostra".
QDir sharedDataFolder();

// The per-user data folder: USERPROFILE (else HOME) + "Vostra" + application name;
// the application's own folder when that cannot be had.
QString userDataFolder();

} // namespace Vostra::LibOrvidQt
