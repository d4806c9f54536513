/*
 * Stores the recent-file list and the help auto-launch flag in QSettings under a fixed
 * organisation and application name. Every call builds its own QSettings object, so no state is
 * cached here. Reads accept more than one variant type, because some settings formats return plain
 * text for values written as lists or booleans.
 */
#include "shell/mainwindow/UserPreferences.h"

#include <QSettings>
#include <QVariant>
#include <QVariantList>

namespace Vostra::Gui::UserPreferences {

namespace {

constexpr int maximumRecentFiles = 10;
const QString recentFilesKey = QStringLiteral("recent/recent_files_list");
const QString helpAutoLaunchKey = QStringLiteral("help/help_auto_launch");

const QString organisation = QStringLiteral("Vostra Technologies");
const QString application = QStringLiteral("ZephralVexor");

bool isText(const QVariant& value)
{
    return value.type() == QVariant::String || value.type() == QVariant::ByteArray;
}

} // namespace

QStringList recentFiles()
{
    const QVariant stored = QSettings(organisation, application).value(recentFilesKey);
    QVariantList entries;
    if (stored.type() == QVariant::StringList || stored.type() == QVariant::List) {
        entries = stored.toList();
    } else if (isText(stored)) {
        // A list of one entry can come back as a plain string, so a lone text value is read as a
        // one-entry list.
        entries.append(stored);
    }
    QStringList files;
    for (const QVariant& entry : entries) {
        if (files.size() == maximumRecentFiles) {
            break;
        }
        if (isText(entry) && !entry.toString().isEmpty()) {
            files.append(entry.toString());
        }
    }
    return files;
}

void addRecentFile(const QString& path)
{
    QStringList files = recentFiles();
    // Removal must precede the prepend, or the new entry would go too. With a, b, c stored, adding
    // c gives c, a, b. Paths match by exact text.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > maximumRecentFiles) {
        files.removeLast();
    }
    QSettings(organisation, application).setValue(recentFilesKey, files);
}

bool helpAutoLaunch()
{
    const QVariant stored = QSettings(organisation, application).value(helpAutoLaunchKey);
    if (stored.type() == QVariant::Bool) {
        return stored.toBool();
    }
    // A missing value gives empty text and so reads as enabled; "False" with spaces around it
    // still reads as disabled.
    const QString text = stored.toString().trimmed().toLower();
    return text != QStringLiteral("false");
}

void setHelpAutoLaunch(bool enabled)
{
    QSettings(organisation, application).setValue(helpAutoLaunchKey, enabled);
}

} // namespace Vostra::Gui::UserPreferences
