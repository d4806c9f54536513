/*
 * Resolves the shared and the per-user data folder, creating missing subfolders on the way. Both
 * start from an environment variable, with HOME as second choice, and descend through
 * enterOrCreateFolder, which moves the QDir it is given.
 */
#include "liborvidqt/DataFolders.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Vostra::LibOrvidQt {

namespace {
// The first of the variables that is set and not empty, or an empty text.
QString firstSetVariable(const char* preferred, const char* fallback)
{
    QString value = qEnvironmentVariable(preferred);
    if (value.isEmpty()) {
        value = qEnvironmentVariable(fallback);
    }
    return value;
}
} // namespace

bool enterOrCreateFolder(QDir& dir, const QString& folder)
{
    if (!QFileInfo::exists(dir.filePath(folder))) {
        // The result of mkdir is not needed: cd below fails if the folder is still missing, and
        // succeeds if another process has just created it.
        dir.mkdir(folder);
    }
    return dir.cd(folder);
}

QDir sharedDataFolder()
{
    const QString base = firstSetVariable("PROGRAMDATA", "HOME");
    QDir dir = base.isEmpty() ? QDir::current() : QDir(base);
    enterOrCreateFolder(dir, QStringLiteral("Vostra"));
    return dir;
}

QString userDataFolder()
{
    const QString base = firstSetVariable("USERPROFILE", "HOME");
    if (base.isEmpty()) {
        return QCoreApplication::applicationDirPath();
    }
    QDir dir(base);
    // The first failure ends the descent, so the application's folder is not created under the
    // wrong parent.
    if (!enterOrCreateFolder(dir, QStringLiteral("Vostra")) ||
        !enterOrCreateFolder(dir, QCoreApplication::applicationName())) {
        return QCoreApplication::applicationDirPath();
    }
    return dir.absolutePath();
}

} // namespace Vostra::LibOrvidQt
