/*
 * Saves a widget's image through a writer the caller supplies. The target path is settled first,
 * from a given folder or a file dialog, then its directory is remembered and the writer runs. The
 * result is the written path, or an empty string after a cancelled dialog or a failed write; only
 * the failure is logged and shown. checkedWriter turns a render function that reports nothing into
 * such a writer.
 */
#include "visualization/ImageSave.h"

#include "visualization/ImageFileNames.h"

#include "gui/helpers/DialogDirectory.h"
#include "gui/helpers/FileDialogs.h"
#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/popup/Messages.h"
#include "libutils/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace Vostra::Gui::Visualization {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Vostra::Gui::Visualization::SavableAsImage", text);
}

QString targetPath(QWidget* widget, const QString& defaultName, const QString& folder, const QString& suffix)
{
    if (!folder.isEmpty()) {
        return folder + QDir::separator() + defaultName;
    }
    return fileDialogs().saveFileName(widget, tr("Save graph as an image"),
                                      defaultDialogDirectory() + QDir::separator() + defaultName,
                                      QStringLiteral("*") + suffix);
}

} // namespace

QString saveWidgetImage(QWidget* widget, const QString& defaultName, const QString& folder,
                        const QString& suffix, const ImageWriter& writer)
{
    const QString chosen = targetPath(widget, defaultName, folder, suffix);
    if (chosen.isEmpty()) {
        return {};
    }
    // Added after the dialog, because a name typed there may lack the suffix.
    const QString path = withImageSuffix(chosen, suffix);
    rememberLastDirectory(path);
    LibUtils::log(tr("Saving %1 into %2").arg(QString::fromLatin1(widget->metaObject()->className()), path).toStdWString(),
                  LibUtils::Info);
    if (writer(path)) {
        return path;
    }
    const QString message = tr("Unable to write into ") + path;
    LibUtils::log(message.toStdWString(), LibUtils::Error);
    LibOrvidGui::showErrorMessage(widget, message, StyleSheetRegistry::instance().highResolutionStyleSheet());
    return {};
}

ImageWriter checkedWriter(std::function<void(const QString& path)> render)
{
    return [render = std::move(render)](const QString& path) {
        // QFileInfo caches what it has read, so the old time and size are taken before rendering,
        // and a second object looks at the result.
        const QFileInfo before(path);
        const bool existed = before.exists();
        const QDateTime modifiedBefore = existed ? before.lastModified() : QDateTime();
        const qint64 sizeBefore = existed ? before.size() : -1;
        render(path);
        const QFileInfo after(path);
        // A new file only has to be non-empty. One that existed must also differ in time or size,
        // so an old image left untouched does not pass as a success.
        return after.exists() && after.size() > 0
               && (!existed || after.lastModified() != modifiedBefore || after.size() != sizeBefore);
    };
}

} // namespace Vostra::Gui::Visualization
