/*
 * Runs the process from its arguments to its exit status. The command line and the display are
 * checked before any Qt application object exists, so help and errors need no display. After that
 * come the splash screen, the translations, the log, the services, the window and the event loop.
 * Teardown goes the other way: first the window, then the services.
 */
#include "app/Startup.h"

#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/SplashScreen.h"

#include "gui/about/ApplicationInformation.h"
#include "gui/files/PdfReportWriter.h"
#include "gui/resources/ResourcePaths.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidqt/DataFolders.h"
#include "liborvidqt/services/ServiceSelection.h"
#include "libutils/Log.h"
#include "report/PdfReportFileWriter.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/startup/MetaTypes.h"

#include <QApplication>
#include <QIcon>
#include <QSplashScreen>
#include <QTranslator>

#include <clocale>
#include <iostream>
#include <memory>

namespace Vostra::Gui {

std::wstring versionLine()
{
    const auto info = getApplicationInfo();
    return info.displayName + L" - " + info.version.toWString();
}

std::vector<QString> startupCatalogues()
{
    return {startupCataloguePaths.begin(), startupCataloguePaths.end()};
}

void installCatalogues(QApplication& application, const std::vector<QString>& catalogues)
{
    for (const QString& catalogue : catalogues) {
        // The application is the parent, so each translator lives as long as the texts may be
        // looked up.
        auto* translator = new QTranslator(&application);
        (void)translator->load(catalogue);
        QCoreApplication::installTranslator(translator);
    }
}

void startLogging()
{
    const std::wstring folder = LibOrvidQt::userDataFolder().toStdWString();
    // The log must be set up before the two lines below are written to it.
    LibUtils::initLogging(folder, L"zephral_vexor");
    LibUtils::log(L"log initialized in " + folder, LibUtils::Trace);
    LibUtils::log(L"Starting " + versionLine(), LibUtils::Info);
}

void logApplicationExit()
{
    LibUtils::log(L"Exiting " + getApplicationInfo().identifier, LibUtils::Info);
}

int runApplication(QApplication& application, const std::vector<std::string>& arguments,
                   const std::optional<std::string>& inputFile, bool regulated)
{
    const auto splash = showSplashScreen();
    installCatalogues(application);
    QGuiApplication::setApplicationDisplayName(QString::fromStdWString(getApplicationInfo().displayName));
    // The direct connection runs the exit line while the signal is being emitted; a queued call
    // would need an event loop that is about to end.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &application, &logApplicationExit,
                     Qt::DirectConnection);
    startLogging();

    auto services = LibOrvidQt::RegulatoryDataService::createServices(
        regulated, arguments, LibOrvidQt::RegulatoryDataService::readRequestSigningKey(), &application);
    // On failure the splash screen stays until the error message call has returned. No window has
    // been made yet, so -1 can be returned directly.
    if (!services) {
        LibOrvidGui::showStartupErrorMessage(splash.get(), services.error(), QString());
        splash->finish(splash.get());
        return -1;
    }

    // The I/O menu's report requests are written by the report library.
    setPdfReportWriter(std::make_unique<ZephralVexor::PdfReportFileWriter>());
    // Declared outside the block because the window must be destroyed at the block's end, before
    // the services are released, while the loop's result is still needed.
    int status = 0;
    {
        MainWindow window;
        window.setWindowIcon(QIcon(QStringLiteral(":/images/ZEPHRAL VEXOR.png")));
        splash->finish(&window);
        // The flag is true when there is no input file to open, which selects the home page.
        showMainWindow(&window, !inputFile.has_value());
        if (inputFile) {
            window.openExperimentAtStartup(QString::fromStdString(*inputFile));
        }
        status = QApplication::exec();
    }
    // The services outlive the window whose screens use them; the session outlives its service.
    services->second.reset();
    services->first.reset();
    return status;
}

namespace {

// The locale of the environment, else C.UTF-8, so that wide text prints beyond ASCII.
void takeLocaleFromEnvironment()
{
    // setlocale returns null, and changes nothing, when the environment names a locale that is not
    // installed.
    if (std::setlocale(LC_ALL, "") == nullptr) {
        std::setlocale(LC_ALL, "C.UTF-8");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before any output, since the wide streams convert their text through this locale.
    takeLocaleFromEnvironment();
    const std::vector<std::string> arguments = toUtf8Arguments(argc, argv);
    const CommandLineOutcome outcome = parseCommandLine(arguments, versionLine());
    // Help, version and parse errors end here, ahead of the display check, so "-h" works in a
    // plain terminal.
    if (outcome.exitStatus) {
        std::wcerr << outcome.standardError << std::flush;
        std::wcout << outcome.standardOutput << std::flush;
        return *outcome.exitStatus;
    }
    if (const auto message = missingDisplayMessage()) {
        std::wcerr << QString::fromStdString(*message).toStdWString() << L"\n" << std::flush;
        return -1;
    }
    registerMetaTypes();

    std::vector<char*> pointers;
    pointers.reserve(arguments.size());
    // QApplication may remove the arguments it recognises and keeps using the array and the count
    // it was given. It therefore gets a copy, so that the service selection still sees the full
    // list. The copy, the pointers and the count are declared before the application and so
    // outlive it; the copy must not be resized once the pointers are taken.
    std::vector<std::string> texts = arguments;
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    int count = static_cast<int>(pointers.size());
    QApplication application(count, pointers.data());
    return runApplication(application, arguments, outcome.inputFile, getApplicationInfo().regulated);
}

} // namespace Vostra::Gui
