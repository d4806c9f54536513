#pragma once
// The life of the process: the parse of the command line, the display check, the application
// object with its catalogues, the log, the choice of the user service, the main window and
// the event loop.

#include <optional>
#include <string>
#include <vector>

#include <QString>

class QApplication;

namespace Vostra::Gui {

// The whole start-up, run and shutdown; returns the exit status (-1 after a parse error, a
// missing display or a failed service choice).
int main(int argc, char** argv);

// The line -v prints: "Zephral Vexor - 4.0.10.3".
std::wstring versionLine();

// The English catalogues of the application, the widget library and the data model, in the
// order of their installation (the last one installed wins for a text that several hold).
std::vector<QString> startupCatalogues();
// Loads and installs each catalogue in order, owned by `application`; one that does not
// load leaves its texts untranslated.
void installCatalogues(QApplication& application, const std::vector<QString>& catalogues = startupCatalogues());

// Starts the log in the user data folder and writes its two start lines.
void startLogging();
// Logs the exit line; run when the application leaves its event loop.
void logApplicationExit();

// Everything after the application object exists: the splash screen, the catalogues, the
// log, the services chosen from `arguments` (and `regulated`), the main window on the home
// page or on `inputFile`, the event loop. Returns the loop's result, or -1 when no service
// could be chosen.
int runApplication(QApplication& application, const std::vector<std::string>& arguments,
                   const std::optional<std::string>& inputFile, bool regulated);

} // namespace Vostra::Gui
