/*
 * Routes file prompts through a replaceable object, so callers need not depend on Qt's static
 * dialogs. Requests go to the installed replacement if there is one and otherwise to a shared
 * Qt-backed default.
 */
#include "gui/helpers/FileDialogs.h"

#include <QFileDialog>

namespace Vostra::Gui {

namespace {

class QtFileDialogs final : public FileDialogs
{
public:
    QString openFileName(QWidget* parent, const QString& caption, const QString& directory,
                         const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, directory, filter);
    }

    QString saveFileName(QWidget* parent, const QString& caption, const QString& path,
                         const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, path, filter);
    }
};

QtFileDialogs& qtFileDialogs()
{
    static QtFileDialogs dialogs;
    return dialogs;
}

std::unique_ptr<FileDialogs>& replacement()
{
    static std::unique_ptr<FileDialogs> dialogs;
    return dialogs;
}

} // namespace

QString FileDialogs::existingDirectory(QWidget* parent, const QString& caption, const QString& directory)
{
    return QFileDialog::getExistingDirectory(parent, caption, directory, QFileDialog::ShowDirsOnly);
}

// The choice is made on each call. A kept reference to a replacement dangles once that replacement
// is swapped out and destroyed.
FileDialogs& fileDialogs()
{
    return replacement() ? *replacement() : qtFileDialogs();
}

// Returns the previous replacement, so a caller can restore it later; passing null brings the Qt
// dialogs back.
std::unique_ptr<FileDialogs> setFileDialogs(std::unique_ptr<FileDialogs> dialogs)
{
    std::swap(replacement(), dialogs);
    return dialogs;
}

} // namespace Vostra::Gui
