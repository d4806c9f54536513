#pragma once
// The application's only window. It owns the data set, the plot exporter, the I/O menu
// processor and the central screen and wires them together; its own parts are the top bar's
// two ends (logo and FILE/I/O menus; plot tool bar, help and login buttons). It freezes while
// long work runs, asks before a modified experiment is lost, takes dropped files, keeps the
// recent files and the help preference, and logs the user in when regulated.

#include "screens/plotexport/PlotExporter.h"

#include "libelectronicrecords/User.h"
#include "liborvidgui/BackgroundRect.h"

#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QPushButton;
class QToolBar;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::LibOrvidGui {
class WaitingWidget;
}

namespace Vostra::Gui {

class CentralScreen;
class IoMenuProcessor;
class MenuLabel;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Needs the process-wide user service. Shows the window.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    CentralScreen* centralScreen() const { return m_centralScreen; }
    MenuLabel* menuButton() const { return m_menuButton; }
    LibOrvidQt::Data::ExperimentDataSet* dataSet() const { return m_dataSet; }
    bool isHelpAutoLaunched() const { return m_helpAutoLaunch; }
    // The file named at start-up: opened now under an unregulated service; under a regulated
    // one kept until the start-up login succeeds (a cancelled login opens nothing).
    void openExperimentAtStartup(const QString& file_path);

signals:
    void displayUserInitials(LibElectronicRecords::User);
    void backgroundRectUpdated(QRect background_rect = LibOrvidGui::backgroundRect());

public slots:
    // Maximised, at least 1000 x 563, with the shared background rectangle published.
    void setupResolutions();
    // Disabled, with the waiting overlay, the wait cursor and the task-bar progress. Freezes
    // nest: the window thaws at the unfreeze of the first freeze, so that an inner pair cannot
    // thaw it under a running task; an unfreeze without a freeze does nothing.
    void freeze();
    void unfreeze();
    // Starts the open; the path enters the recent files whatever the outcome.
    void openExperiment(QString file_path);
    void displayHelp();
    // The I/O entries by the loaded experiment's permissions.
    void setEnabledViewByPermissions();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend void showMainWindow(MainWindow* window, bool showHomePage);

    QStringList readRecentFiles() const;
    void addRecentFile(const QString& path);
    void saveHelpSetting();
    QWidget* createTitleArea();
    QWidget* createToolArea();
    QPushButton* createHelpButton();
    QPushButton* createImageButton(QString iconName, std::function<void()> onClick);
    QToolBar* createPlotToolBar();
    void publishBackgroundRect();
    // Logs in, or offers to close until the user logs in or agrees.
    void deferredStartup(bool showHomePage);
    void onLoggedOut();
    // True once a user is logged in; false when the login was cancelled.
    bool login();
    void dropExperiment(const QString& path);
    void dropCompensation(const QString& path);
    // A task runs (frozen) or an experiment task's result is being handled.
    bool isBusy() const;
    // The close that came while busy, once nothing runs any more.
    void closeIfRequested();

    bool m_helpAutoLaunch = true;
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    PlotExporter m_plotExporter;
    IoMenuProcessor* m_ioMenuProcessor;
    CentralScreen* m_centralScreen;
    LibOrvidGui::WaitingWidget* m_waitingWidget;
    MenuLabel* m_menuButton = nullptr;
    // While the login of a logged-out notice is open, further notices are dropped.
    bool m_loginOpen = false;
    // The user agreed to close without saving.
    bool m_closeWithoutSaving = false;
    // The file that the start-up login lets open; empty when none waits.
    QString m_fileAfterLogin;
    int m_freezeCount = 0;
    // A close came while busy: it is asked again once the window is idle.
    bool m_closeRequested = false;
};

// The start-up display: maximised, then, from the event loop, the login when regulated and
// the home page (`showHomePage`) or the help when it opens at launch.
void showMainWindow(MainWindow* window, bool showHomePage);

// A menu action arming `pickMode` (a pick mode of the plots) with the icon
// ":/images/<iconName>_normal.png", and "_hover.png" when active.
QAction* createPickModeAction(QString text, QString iconName, int pickMode, QObject* parent);

} // namespace Vostra::Gui
