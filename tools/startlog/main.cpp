// Starts the log the way the application does and writes one record per argument.
#include "liborvidqt/DataFolders.h"
#include "libutils/Log.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The name and version set here are read back for the start and exit records, so they have to
    // be set before the first of those is written.
    QCoreApplication::setApplicationName(QStringLiteral("Zephral Vexor"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));

    const QString folder = Vostra::LibOrvidQt::userDataFolder();
    // Logging is initialised with the folder and a base name before the first record is logged.
    Vostra::LibUtils::initLogging(folder.toStdWString(), L"zephral_vexor");
    Vostra::LibUtils::log(L"log initialized in " + folder.toStdWString(), 0);
    Vostra::LibUtils::log(L"Starting " + QCoreApplication::applicationName().toStdWString() + L" - " +
                              QCoreApplication::applicationVersion().toStdWString(),
                          2);
    const QStringList arguments = QCoreApplication::arguments();
    // Index 0 holds the program itself, so the loop starts at 1; a run without arguments logs just
    // the three fixed records.
    for (int i = 1; i < arguments.size(); ++i) {
        Vostra::LibUtils::log(arguments[i].toStdWString(), 2);
    }
    Vostra::LibUtils::log(L"Exiting " + QCoreApplication::applicationName().toStdWString(), 2);
    return 0;
}
