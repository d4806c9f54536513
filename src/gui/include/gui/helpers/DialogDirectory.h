#pragma once
// Where the file dialogs start: the default export directory of the command line when one was
// given, else the folder of the last file chosen in any dialog (empty before the first).

#include <QString>

namespace Vostra::Gui {

// The folder of the last chosen file; process-wide, not persisted. GUI thread.
QString& lastDialogDirectory();

QString defaultDialogDirectory();

// Remembers the folder of `filePath`: the text before its last "/" or "\" (nothing for a bare
// name).
void rememberLastDirectory(const QString& filePath);

} // namespace Vostra::Gui
