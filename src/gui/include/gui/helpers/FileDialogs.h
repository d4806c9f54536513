#pragma once
// The seam through which the GUI asks the user for file names: Qt's static file dialogs by
// default; tests and scripted runs put their own answers in place.

#include <QString>

#include <memory>

class QWidget;

namespace Vostra::Gui {

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // The chosen existing file, or an empty text when the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& directory,
                                 const QString& filter) = 0;
    // The chosen file to write, or an empty text when the user cancelled. `path` is the start
    // folder, optionally followed by a proposed name.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& path,
                                 const QString& filter) = 0;
    // The chosen existing folder, or an empty text when the user cancelled. Qt's folder
    // dialog unless replaced.
    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& directory);
};

// The dialogs in force; GUI thread.
FileDialogs& fileDialogs();

// Puts `dialogs` in force; null restores Qt's dialogs. Returns the ones it replaced (null
// when they were Qt's).
std::unique_ptr<FileDialogs> setFileDialogs(std::unique_ptr<FileDialogs> dialogs);

} // namespace Vostra::Gui
