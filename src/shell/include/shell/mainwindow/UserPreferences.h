#pragma once
// The user's preferences kept between runs, in the Qt settings of "Vostra Technologies" /
// "ZephralVexor": the recently opened experiment files and whether the help opens at
// start-up. Hand-edited values are read safely.

#include <QString>
#include <QStringList>

namespace Vostra::Gui::UserPreferences {

// Newest first, at most 10, no empty entry; only the text entries of a value that is not a
// list of texts.
QStringList recentFiles();
// Puts `path` at the front, removing its exact duplicates, and keeps the 10 newest.
void addRecentFile(const QString& path);

// True when absent or not a boolean.
bool helpAutoLaunch();
void setHelpAutoLaunch(bool enabled);

} // namespace Vostra::Gui::UserPreferences
