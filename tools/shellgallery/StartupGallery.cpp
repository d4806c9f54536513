// The start-up as the user sees it: the splash screen, and the started application on the
// home page and on the demonstration experiment (build/demo/demo.zvr, when scripts/run has
// generated it), each in a temporary home so that no log or preference of the user changes.
#include "ShellGallery.h"

#include "app/SplashScreen.h"
#include "app/Startup.h"
#include "shell/mainwindow/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>

namespace Vostra::ShellGallery {

namespace {

// Writes the screen (or, offscreen, the main window) as <name>.png.
void saveScreen(Gallery& gallery, const QString& name)
{
    if (gallery.saveScreen(name)) {
        return;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Gui::MainWindow*>(widget) != nullptr) {
            gallery.save(widget, name);
        }
    }
}

// Runs the start-up on `inputFile` and writes the settled screen; a pop-up open then (the
// help at the first start on a file) is written as <name>_popup.png and closed first.
void saveStartedApplication(Gallery& gallery, const QString& name, const std::optional<std::string>& inputFile)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QTimer::singleShot(3000, [&gallery, name] {
        if (QWidget* popup = QApplication::activeModalWidget()) {
            saveScreen(gallery, name + "_popup");
            popup->close();
        }
        QTimer::singleShot(1000, [&gallery, name] {
            saveScreen(gallery, name);
            QCoreApplication::quit();
        });
    });
    Gui::runApplication(*qApp, {"ZephralVexor"}, inputFile, false);
}

} // namespace

void addStartup(Gallery& gallery)
{
    const QByteArray previousHome = qgetenv("HOME");
    QLabel splash;
    splash.setPixmap(Gui::composeSplashPicture());
    gallery.save(&splash, QStringLiteral("startup_splash"));

    saveStartedApplication(gallery, QStringLiteral("startup_home"), std::nullopt);
    const QString demo = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../demo/demo.zvr"));
    if (QFileInfo::exists(demo)) {
        saveStartedApplication(gallery, QStringLiteral("startup_demo"), QDir::cleanPath(demo).toStdString());
    } else {
        std::cerr << "no build/demo/demo.zvr (scripts/run generates it): the started demo is left out\n";
    }
    qputenv("HOME", previousHome);
}

} // namespace Vostra::ShellGallery
