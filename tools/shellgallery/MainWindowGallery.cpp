// The main window at the small window size: plain, with each menu open, frozen, with the
// About and help pop-ups (the four help pages), the close question and the login button.

#include "ShellGallery.h"

#include "shell/filemenu/MenuLabel.h"
#include "shell/help/HelpPopUp.h"
#include "shell/mainwindow/MainWindow.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/UserManagement.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/services/FakeRegulatoryService.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

namespace Vostra::ShellGallery {

namespace {

namespace Records = LibElectronicRecords;

void placeWindow(Gui::MainWindow& window)
{
    window.showNormal();
    window.setGeometry(0, 0, 1366, 768);
    QApplication::processEvents();
}

QMenu* menuOf(Gui::MainWindow& window, int index)
{
    return window.menuButton()->findChild<QMenuBar*>()->actions().at(index)->menu();
}

// Opens `menu` under the menu bar and writes it; on a window system the whole screen too.
void saveMenu(Gallery& gallery, Gui::MainWindow& window, QMenu* menu, const QString& name, QMenu* subMenu = nullptr)
{
    auto* bar = window.menuButton()->findChild<QMenuBar*>();
    menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
    QApplication::processEvents();
    if (subMenu != nullptr) {
        subMenu->popup(menu->mapToGlobal(menu->actionGeometry(subMenu->menuAction()).topRight()));
        QApplication::processEvents();
        gallery.save(subMenu, name + QStringLiteral("_submenu"));
    }
    gallery.save(menu, name);
    gallery.saveScreen(name + QStringLiteral("_screen"));
    if (subMenu != nullptr) {
        subMenu->hide();
    }
    menu->hide();
}

} // namespace

void addMainWindow(Gallery& gallery)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    {
        Records::RuoService research;
        Records::userService = &research;
        Gui::MainWindow window;
        placeWindow(window);
        gallery.save(&window, QStringLiteral("main_window"));
        saveMenu(gallery, window, menuOf(window, 0), QStringLiteral("main_window_file_menu"));
        QMenu* io = menuOf(window, 1);
        saveMenu(gallery, window, io, QStringLiteral("main_window_io_menu"), io->actions().at(0)->menu());

        window.freeze();
        gallery.save(&window, QStringLiteral("main_window_frozen"));
        window.unfreeze();

        gallery.saveModal(QStringLiteral("main_window_about"),
                          [&] { menuOf(window, 0)->actions().at(5)->trigger(); });
        gallery.saveModal(QStringLiteral("main_window_help"), [&] { window.displayHelp(); });
        Gui::HelpPopUp help;
        help.resize(900, 760);
        for (int page = 1; page <= 4; ++page) {
            gallery.save(&help, QStringLiteral("help_page%1").arg(page));
            for (auto* button : help.findChildren<QPushButton*>()) {
                if (button->isEnabled() && button != help.findChildren<QPushButton*>().first()) {
                    button->click();
                }
            }
        }

        window.dataSet()->setExperiment(LibOrvidQt::Data::ExperimentContent(
            TestSupport::experimentWithChambers({0, 1}, 2),
            LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(2)}, {}));
        window.dataSet()->setModifiedFlag(true);
        gallery.saveModal(QStringLiteral("main_window_close_question"), [&] { window.close(); });
        window.dataSet()->setModifiedFlag(false);
        window.close();
    }
    {
        LibOrvidQt::RegulatoryDataService::FakeRegulatoryService regulated({L"a", L"b", L"c", L"the gallery"});
        // The session the permission checks of the screens ask, as the service choice makes it.
        Records::UserManagement users;
        Records::userService = &regulated;
        Records::userManagement = &users;
        Gui::MainWindow window;
        placeWindow(window);
        gallery.save(&window, QStringLiteral("main_window_login_button"));
        emit window.displayUserInitials(Records::User{L"alee", L"Ann Lee", {}, L"Analyst"});
        QApplication::processEvents();
        gallery.save(&window, QStringLiteral("main_window_logged_in"));
        window.close();
        Records::userManagement = nullptr;
    }
    Records::userService = nullptr;
}

} // namespace Vostra::ShellGallery
