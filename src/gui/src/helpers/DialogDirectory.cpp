#include "gui/helpers/DialogDirectory.h"

#include "liborvidqt/GuiSettings.h"

#include <QRegularExpression>

namespace Vostra::Gui {

QString& lastDialogDirectory()
{
    static QString directory;
    return directory;
}

QString defaultDialogDirectory()
{
    const auto& exportDirectory = LibOrvidQt::GuiSettings::instance().defaultExportDirectory;
    if (exportDirectory && !exportDirectory->empty()) {
        return QString::fromStdWString(*exportDirectory);
    }
    return lastDialogDirectory();
}

void rememberLastDirectory(const QString& filePath)
{
    static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
    const int last = filePath.lastIndexOf(separator);
    // A bare name has no folder to remember; the dialog then chooses its own.
    lastDialogDirectory() = last < 0 ? QString() : filePath.left(last);
}

} // namespace Vostra::Gui
