/*
 * Ties the main window together: the central screen with the experiment, the FILE menu, the plot
 * tools, the help and, where the user service is regulated, the login. The constructor mostly
 * wires signals, so menu choices go straight to the central screen or to the side-file processor.
 * Long work is bracketed by freeze() and unfreeze(), which share one counter, and a close asked
 * for during such work waits in m_closeRequested until the window is idle. At start,
 * showMainWindow() sizes the window and leaves the rest to deferredStartup(), which runs from the
 * event loop and puts the login before the first experiment.
 */
#include "shell/mainwindow/MainWindow.h"

#include "shell/CentralScreen.h"
#include "shell/filemenu/MenuLabel.h"
#include "shell/help/HelpPopUp.h"
#include "shell/iomenu/IoMenuProcessor.h"
#include "shell/mainwindow/UserPreferences.h"
#include "shell/tasks/ExperimentTaskRunner.h"

#include "gui/helpers/TaskbarProgress.h"
#include "gui/pickmodes/ActionStateManager.h"
#include "gui/style/StyleSheetRegistry.h"
#include "libelectronicrecords/Permission.h"
#include "libelectronicrecords/Services.h"
#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/login/LoginButton.h"
#include "liborvidgui/login/LoginPopup.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidgui/style/Palette.h"
#include "liborvidgui/waiting/WaitingWidget.h"
#include "liborvidqt/GuiSettings.h"
#include "liborvidqt/compensation/CompensationFile.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <utility>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <exception>
#include <stdexcept>
#include <utility>

namespace Vostra::Gui {

namespace {

using namespace LibOrvidGui;
using ActionState::ActionStateManager;

const QString questionIcon = QStringLiteral(":/images/Global_Help_1.png");

// Asked for anew with each question, because resizeEvent() passes the window's new size to the
// registry.
QString buttonSheet()
{
    return StyleSheetRegistry::instance().highResolutionStyleSheet(Button);
}

// The comparison is case-sensitive: run.zvx and run.zvr match, run.ZVX does not.
bool isExperimentFile(const QString& path)
{
    return path.endsWith(QStringLiteral(".zvx")) || path.endsWith(QStringLiteral(".zvr"));
}

// The constructor calls this, so a window cannot be built before the service has been set.
LibElectronicRecords::IUserService& userService()
{
    if (LibElectronicRecords::userService == nullptr) {
        throw std::logic_error("the main window needs the user service");
    }
    return *LibElectronicRecords::userService;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_dataSet(new LibOrvidQt::Data::ExperimentDataSet(this)), m_plotExporter(m_dataSet),
      m_ioMenuProcessor(new IoMenuProcessor(m_dataSet, &m_plotExporter, this))
{
    // The signal may come from a pool thread: the title is set on the GUI thread.
    connect(m_dataSet, &LibOrvidQt::Data::ExperimentDataSet::experimentNameChanged, [this](const QString& name) {
        // Runs the slot at once when the signal comes from the window's own thread, and queues it
        // otherwise.
        QMetaObject::invokeMethod(this, "setWindowTitle", Qt::AutoConnection, Q_ARG(QString, name));
    });

    m_centralScreen = new CentralScreen(m_dataSet, &m_plotExporter, this);
    // Possible only once the central screen exists, since it provides the runner. The processor
    // uses the runner to place an audit entry after a running task.
    m_ioMenuProcessor->setExperimentTasks(m_centralScreen->experimentTasks());
    connect(m_centralScreen, &CentralScreen::exit, this, &QWidget::close);
    connect(m_centralScreen, &CentralScreen::heavyProcessingStarted, this, &MainWindow::freeze);
    connect(m_centralScreen, &CentralScreen::heavyProcessingFinished, this, &MainWindow::unfreeze);
    connect(m_centralScreen, &CentralScreen::help, this, &MainWindow::displayHelp);
    connect(m_centralScreen, &CentralScreen::recentFileOpened, this, &MainWindow::addRecentFile);
    // The menu's rights are read from the loaded experiment, so they are worked out again when one
    // is loaded.
    connect(m_centralScreen, &CentralScreen::experimentLoaded, this, &MainWindow::setEnabledViewByPermissions);
    // The second of the two places that retry a postponed close; unfreeze() is the other.
    connect(m_centralScreen->experimentTasks(), &ExperimentTaskRunner::idle, this, &MainWindow::closeIfRequested);

    m_waitingWidget = new WaitingWidget(m_centralScreen, false);
    m_waitingWidget->hide();
    connect(m_ioMenuProcessor, &IoMenuProcessor::askForFreezeGui, this, &MainWindow::freeze);
    connect(m_ioMenuProcessor, &IoMenuProcessor::releaseFreezeGui, this, &MainWindow::unfreeze);

    // Both areas go into layouts of the central screen, and the title area also connects to the
    // processor, so both objects must exist by now.
    m_centralScreen->leftLayout()->addWidget(createTitleArea());
    m_centralScreen->rightLayout()->addWidget(createToolArea());

    if (userService().isRegulated()) {
        auto* loginButton = new LoginButton(nullptr);
        loginButton->setObjectName(QStringLiteral("LoginButton"));
        loginButton->setStyleSheet("background-color: " + darkThemeColor);
        connect(this, &MainWindow::displayUserInitials, loginButton, &LoginButton::switchLoggedMode);
        m_centralScreen->rightLayout()->addWidget(loginButton);
        // Called on any thread: on the GUI thread the handler runs at once, from another one it
        // is queued without waiting, since the GUI thread may itself be waiting on the service.
        QPointer<MainWindow> window(this);
        // The service may call after the window is gone. The handler therefore holds a QPointer,
        // which becomes null with the window, and is posted to the application object instead of
        // the window.
        userService().connectLoggedOut([window] {
            QMetaObject::invokeMethod(
                qApp,
                [window] {
                    // Tested when the call runs and not when it is posted, as the window may be
                    // destroyed while the call is queued.
                    if (window != nullptr) {
                        window->onLoggedOut();
                    }
                },
                QThread::currentThread() == qApp->thread() ? Qt::DirectConnection : Qt::QueuedConnection);
        });
    }

    setCentralWidget(m_centralScreen);
    setAcceptDrops(true);
    // Read once. The help pop-up changes the member, and saveHelpSetting() writes it back when the
    // window closes.
    m_helpAutoLaunch = UserPreferences::helpAutoLaunch();
    show();
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::createTitleArea()
{
    auto* area = new QWidget;
    area->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    area->setStyleSheet("QWidget{background-color: " + darkThemeColor + "}");
    area->setAutoFillBackground(true);
    auto* layout = createHBoxLayout(0, 10, area);
    layout->addSpacing(30);
    auto* logo = new QPushButton;
    logo->setFlat(true);
    logo->setFixedSize(30, 30);
    logo->setIcon(QIcon(QStringLiteral(":/images/logo-vostra.png")));
    logo->setIconSize(QSize(30, 30));
    layout->addWidget(logo);
    m_menuButton = new MenuLabel(tr("FILE"));
    layout->addWidget(m_menuButton, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    // Takes the shared panel width, and the area is registered as a widget of fixed width.
    area->setFixedWidth(LibOrvidQt::GuiSettings::instance().panelWidth);
    StyleSheetRegistry::instance().registerFixedWidthWidget(area);

    connect(m_menuButton, &MenuLabel::openExperiment, m_centralScreen, &CentralScreen::openExperiment);
    // By signature text: the slots with their default, a background save.
    connect(m_menuButton, SIGNAL(saveExperiment()), m_centralScreen, SLOT(saveExperiment()));
    connect(m_menuButton, SIGNAL(saveAsExperiment()), m_centralScreen, SLOT(saveAsExperiment()));
    connect(m_menuButton, &MenuLabel::exit, m_centralScreen, &CentralScreen::exit);
    connect(m_menuButton, &MenuLabel::help, this, &MainWindow::displayHelp);
    // The list is read at the click, so the page includes files opened since the last visit.
    connect(m_menuButton, &MenuLabel::home, [this] { m_centralScreen->displayHomePage(readRecentFiles()); });
    connect(m_menuButton, &MenuLabel::showAuditTrail, m_centralScreen, &CentralScreen::displayAuditTrail);
    connect(m_menuButton, &MenuLabel::ioZvmLoad, m_ioMenuProcessor, &IoMenuProcessor::ioZvmLoad);
    connect(m_menuButton, &MenuLabel::ioZvmSave, m_ioMenuProcessor, &IoMenuProcessor::ioZvmSave);
    connect(m_menuButton, &MenuLabel::ioZvaLoad, m_ioMenuProcessor, &IoMenuProcessor::ioZvaLoad);
    connect(m_menuButton, &MenuLabel::ioZvaSave, m_ioMenuProcessor, &IoMenuProcessor::ioZvaSave);
    connect(m_menuButton, &MenuLabel::ioZvpLoad, m_ioMenuProcessor, &IoMenuProcessor::ioZvpLoad);
    connect(m_menuButton, &MenuLabel::ioZvpSave, m_ioMenuProcessor, &IoMenuProcessor::ioZvpSave);
    connect(m_menuButton, &MenuLabel::ioZvxSave, m_ioMenuProcessor, &IoMenuProcessor::ioZvxSave);
    connect(m_centralScreen, &CentralScreen::generatePdfReport, m_ioMenuProcessor, &IoMenuProcessor::ioPdfReportSave);
    connect(m_ioMenuProcessor, &IoMenuProcessor::newCompensation,
            [this](const LibOrvid::CompensationWithName& compensation) {
                m_centralScreen->setCompensation(compensation, true);
            });
    connect(m_ioMenuProcessor, &IoMenuProcessor::newPlotSets, m_centralScreen, &CentralScreen::refreshPlotSets);
    return area;
}

QWidget* MainWindow::createToolArea()
{
    auto* area = new QWidget;
    area->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    area->setStyleSheet("QWidget{background-color: " + darkThemeColor + "}");
    area->setAutoFillBackground(true);
    area->setStyleSheet("background-color:" + darkThemeColor + ";");
    auto* layout = createHBoxLayout(0, 0, area);
    layout->addWidget(createPlotToolBar());
    layout->addWidget(createHelpButton());
    layout->addSpacing(12);
    return area;
}

// The button does not open the help itself: it sets the DisplayHelp state in the shared manager,
// and the reaction is left to whoever follows that state.
QPushButton* MainWindow::createHelpButton()
{
    QPushButton* button = createImageButton(QStringLiteral("help_"), [] {
        ActionStateManager::instance().setState(ActionStateManager::DisplayHelp);
    });
    button->setObjectName(QStringLiteral("HelpButton"));
    return button;
}

// iconName is the stem of two pictures: "help_" gives :/images/help_1-3.png normally and
// :/images/help_2.png under the mouse. A new button needs both files.
QPushButton* MainWindow::createImageButton(QString iconName, std::function<void()> onClick)
{
    auto* button = new QPushButton;
    button->setFlat(true);
    button->setStyleSheet("QPushButton{image: url(:/images/" + iconName +
                          "1-3.png);height:30px;width:30px;border:none;}QPushButton:hover{image: url(:/images/" +
                          iconName + "2.png);}");
    connect(button, &QPushButton::clicked, std::move(onClick));
    return button;
}

// The action saves or copies nothing: it puts the shared manager into the chosen state. pickMode
// must be a value of ActionState, as it is cast back unchanged. The stem
// "tool_bar-copy_screenshot" leads to files ending in _normal.png and _hover.png.
QAction* createPickModeAction(QString text, QString iconName, int pickMode, QObject* parent)
{
    QIcon icon;
    icon.addPixmap(QPixmap(":/images/" + iconName + "_normal.png"), QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap(":/images/" + iconName + "_hover.png"), QIcon::Active, QIcon::Off);
    auto* action = new QAction(icon, text, parent);
    QObject::connect(action, &QAction::triggered, [pickMode] {
        ActionStateManager::instance().setState(static_cast<ActionStateManager::ActionState>(pickMode));
    });
    return action;
}

QToolBar* MainWindow::createPlotToolBar()
{
    auto* toolBar = new QToolBar;
    toolBar->setIconSize(QSize(30, 30));
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("PlotToolButton"));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setStyleSheet("QToolButton{border: 1px solid " + darkThemeColor +
                          "; padding: 0 12 0 0;}QToolButton::hover{border: 1px solid " + accentColor +
                          ";}QToolButton::pressed{ background-color: " + darkThemeColor +
                          ";}QToolButton::menu-indicator{ image: url(:/images/tool_bar-arrow_down_white.png); "
                          "subcontrol-position: center right;subcontrol-origin: padding; width: 6px; left: -2px}");
    auto* menu = new QMenu(button);
    menu->setStyleSheet("QMenu{background-color: " + themeColor + ";font:11pt}QMenu::item{background-color: " +
                        darkThemeColor + "; color: white;font:12pt; padding: 6 20 6 45;}QMenu::item:selected{"
                        "background-color: " + accentColor + "; color: " + whiteColor + ";border: 1px solid " +
                        whiteColor + ";}");
    // QWidget::setStyle() does not take ownership, so the menu is made the parent and the style is
    // deleted with it.
    auto* style = new MenuProxyStyle;
    style->setParent(menu);
    menu->setStyle(style);
    button->setMenu(menu);
    // The action last chosen becomes the default: after Copy Image is picked from the menu, a
    // plain click on the button copies again.
    connect(button, &QToolButton::triggered, button, &QToolButton::setDefaultAction);
    QAction* saveImage = createPickModeAction(tr("Save Image"), QStringLiteral("tool_bar-save"),
                                              ActionStateManager::SaveAsImage, this);
    menu->addAction(saveImage);
    menu->addAction(createPickModeAction(tr("Save Vector Image"), QStringLiteral("tool_bar-save_vect"),
                                         ActionStateManager::SaveAsVectorImage, this));
    menu->addAction(createPickModeAction(tr("Copy Image"), QStringLiteral("tool_bar-copy_screenshot"),
                                         ActionStateManager::CopyToClipboard, this));
    // Gives the button an icon and a click action before anything has been picked.
    button->setDefaultAction(saveImage);
    toolBar->addWidget(button);
    return toolBar;
}

// Calls may nest, and the outermost pair does the work. With two freezes the count goes 0, 1, 2
// and the second returns early; the first unfreeze brings it to 1 and changes nothing, the second
// brings it to 0 and thaws.
void MainWindow::freeze()
{
    if (m_freezeCount++ > 0) {
        return;
    }
    taskbarProgress().setValue(50);
    taskbarProgress().show();
    m_waitingWidget->show();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    // Lets the waiting widget be painted before the caller occupies this thread. The count is
    // already raised and the window disabled, so a close handled here is postponed by
    // closeEvent().
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void MainWindow::unfreeze()
{
    // A call without a matching freeze is ignored, which keeps the count from going below zero and
    // the cursor from being restored once too often.
    if (m_freezeCount == 0 || --m_freezeCount > 0) {
        return;
    }
    taskbarProgress().setValue(0);
    taskbarProgress().reset();
    // Override cursors form a stack, so this must match the single setOverrideCursor() call in
    // freeze().
    QGuiApplication::restoreOverrideCursor();
    setEnabled(true);
    m_waitingWidget->hide();
    if (m_closeRequested) {
        // After whatever the thawing task shows of its result.
        QMetaObject::invokeMethod(this, [this] { closeIfRequested(); }, Qt::QueuedConnection);
    }
}

// Two kinds of work count: whatever holds a freeze, such as the PDF report, and the tasks of the
// central screen's runner. Either can end first.
bool MainWindow::isBusy() const
{
    return m_freezeCount > 0 || m_centralScreen->experimentTasks()->isBusy();
}

// Called when a freeze ends and when the runner goes idle. The earlier call may find the other
// work still going and does nothing, so the later one closes the window.
void MainWindow::closeIfRequested()
{
    if (m_closeRequested && !isBusy()) {
        // Cleared before close(), because the user may still refuse in closeEvent(). A flag left
        // set would bring the question back after the next task.
        m_closeRequested = false;
        close();
    }
}

// The path joins the recent files here. Experiments opened inside the central screen are added
// through its recentFileOpened signal instead.
void MainWindow::openExperiment(QString file_path)
{
    m_centralScreen->doOpenExperiment(file_path);
    addRecentFile(file_path);
}

QStringList MainWindow::readRecentFiles() const
{
    return UserPreferences::recentFiles();
}

void MainWindow::addRecentFile(const QString& path)
{
    UserPreferences::addRecentFile(path);
}

void MainWindow::saveHelpSetting()
{
    UserPreferences::setHelpAutoLaunch(m_helpAutoLaunch);
}

void MainWindow::displayHelp()
{
    auto* help = new HelpPopUp(this);
    help->setDisplayAtLaunch(m_helpAutoLaunch);
    // Changes only the member; the preference is written when the window closes.
    connect(help, &HelpPopUp::disableDisplayAtLaunch, this, [this] { m_helpAutoLaunch = false; });
    connect(help, &HelpPopUp::enableDisplayAtLaunch, this, [this] { m_helpAutoLaunch = true; });
    PopUpWidget popUp(this, help, QSize(900, 760), nullptr, false, backgroundRect());
    // While the pop-up is open, moving or resizing the window sends it the new rectangle.
    const auto following = connect(this, &MainWindow::backgroundRectUpdated, &popUp,
                                   qOverload<QRect>(&PopUpWidget::updateBackgroundRect));
    // Blocks until the pop-up is closed, which is why the pop-up can live on the stack.
    popUp.exec();
    disconnect(following);
}

// Two rights are looked at separately, so a user may have the analysis actions without the
// template ones, or the reverse. An experiment must be loaded.
void MainWindow::setEnabledViewByPermissions()
{
    using LibElectronicRecords::Permission;
    m_menuButton->setAnalyseActionsEnabled(m_dataSet->experiment().hasPermission(Permission::AnalyseExperiment));
    m_menuButton->setTemplateActionsEnabled(m_dataSet->experiment().hasPermission(Permission::CreateTemplate));
}

// The frame geometry includes the title bar and borders. The shared rectangle is stored before the
// signal goes out, so receivers and pop-ups opened later see the same value.
void MainWindow::publishBackgroundRect()
{
    backgroundRect() = frameGeometry();
    emit backgroundRectUpdated(backgroundRect());
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    publishBackgroundRect();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The registry learns the new size before the rectangle is published.
    StyleSheetRegistry::instance().updateResolution(event->size());
    publishBackgroundRect();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
}

// "Yes" saves on this thread and closes only when the save succeeded: a cancelled Save As or a
// failed save (shown by the central screen) keeps the experiment and the window.
//
// A close while a task runs waits for it: the window stays, and the question comes once the
// task's result has been handled, so that nothing saves beside the task.
void MainWindow::closeEvent(QCloseEvent* event)
{
    // Comes before the question about saving. The event is refused for now, and closeIfRequested()
    // calls close() again later, which runs this method from the start.
    if (isBusy()) {
        m_closeRequested = true;
        event->ignore();
        return;
    }
    // The question is skipped after a log-out that the user chose to end by closing, and when
    // there is nothing to save.
    if (!m_closeWithoutSaving && m_dataSet->isExperimentLoaded() && m_dataSet->isModified()) {
        const int answer = askQuestion(
            this, tr("The current experiment is modified.\nDo you want to save it before exiting?"), true, tr("Yes"),
            tr("No"), buttonSheet(), QPixmap(questionIcon));
        if (answer == QMessageBox::Yes) {
            // The raised count also makes a second close that arrives now wait instead of asking
            // again.
            freeze();
            m_centralScreen->saveExperiment(false);
            unfreeze();
            // The save's outcome is read from the data set: still modified means that nothing was
            // stored, so the window stays.
            if (m_dataSet->isModified()) {
                event->ignore();
                return;
            }
        } else if (answer != QMessageBox::No) {
            // Neither button was chosen, which is taken as a wish to stay.
            event->ignore();
            return;
        }
    }
    // Reached only when the close goes ahead, so a refused close writes no preference.
    saveHelpSetting();
    event->accept();
}

// Any dragged link is accepted at this point; dropEvent() sorts them by file type.
void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

// Goes through the files in order and stops at the first experiment. With an experiment loaded and
// a.zvm, b.zvx, c.zvm dropped, a.zvm is applied, b.zvx is offered and c.zvm is not looked at.
void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl& url : urls) {
        // Gives an empty path for a link that is not a local file, and an empty path matches none
        // of the endings.
        const QString path = url.toLocalFile();
        if (isExperimentFile(path)) {
            if (m_dataSet->isExperimentLoaded()) {
                dropExperiment(path);
            } else {
                openExperiment(path);
            }
            break;
        }
        // Needs a loaded experiment, whose scanning parameters are used to read the file.
        if (path.endsWith(QStringLiteral(".zvm")) && m_dataSet->isExperimentLoaded()) {
            dropCompensation(path);
        }
    }
}

void MainWindow::dropExperiment(const QString& path)
{
    // The buttons Open and Add come back as Yes and No. Any other answer leaves the current
    // experiment as it is.
    const int answer = askQuestion(
        this,
        tr("Do you wish to open this experiment : %1, or add its chamber to the current experiment ?)")
            .arg(QFileInfo(path).fileName()),
        true, tr("Open"), tr("Add"), buttonSheet(), QPixmap(questionIcon));
    if (answer == QMessageBox::Yes) {
        openExperiment(path);
    } else if (answer == QMessageBox::No) {
        m_centralScreen->addNewExperiment(path);
    }
}

// Nothing of a file that cannot be read is applied, and no error leaves the drop.
void MainWindow::dropCompensation(const QString& path)
{
    try {
        if (!QFileInfo(path).isFile()) {
            // Thrown instead of shown, so that this case ends in the same message as a failed
            // read.
            throw std::runtime_error(QStringLiteral("%1 is not a file").arg(path).toStdString());
        }
        m_centralScreen->loadCompensation(LibOrvid::loadCompensationFile(
            path.toStdWString(), m_dataSet->experiment().scanningParameters()));
    } catch (const std::exception& error) {
        showErrorMessage(this, tr("Unable to load zvm file : ") + QString::fromUtf8(error.what()), QString());
    }
}

// Returns false when the pop-up ends without a user, and the caller decides what follows:
// deferredStartup() closes the window, while onLoggedOut() asks first.
bool MainWindow::login()
{
    const auto user = runLoginPopup(this, this);
    if (!user) {
        return false;
    }
    emit displayUserInitials(*user);
    // A new user never keeps the rights of the previous one.
    m_centralScreen->checkWidgetsPermissions();
    return true;
}

void MainWindow::onLoggedOut()
{
    // A further log-out notice can arrive while the loop below waits for the user. The flag keeps
    // it from starting a second loop on top of the first.
    if (m_loginOpen) {
        return;
    }
    m_loginOpen = true;
    // Leaves only by a login or by agreeing to close. Answering No, or dismissing the question,
    // leads back to the login.
    while (!login()) {
        const int answer = askQuestion(this,
                                       QObject::tr("Confirm that the application shall be closed without saving. "
                                                   "All modifications not saved will be lost"),
                                       true, QObject::tr("Yes"), QObject::tr("No"), QString(), QPixmap(questionIcon));
        if (answer == QMessageBox::Yes) {
            // Nobody is logged in to save: the user has just agreed to lose the changes.
            m_closeWithoutSaving = true;
            // During running work closeEvent() puts this close off. The flag above stays set, so
            // the later close asks nothing either.
            close();
            break;
        }
    }
    m_loginOpen = false;
}

// The login comes first, because opening an experiment and showing the home page both need a user
// where the service is regulated. Without a login the waiting file is forgotten and the window
// closes.
void MainWindow::deferredStartup(bool showHomePage)
{
    if (userService().isRegulated() && !login()) {
        m_fileAfterLogin.clear();
        close();
        return;
    }
    if (!m_fileAfterLogin.isEmpty()) {
        // std::exchange() empties the member as it hands over the path, so the file is opened
        // once.
        openExperiment(std::exchange(m_fileAfterLogin, QString()));
    }
    // The home page takes the place of the automatic help: with showHomePage set, the help does
    // not open by itself even if the preference asks for it.
    if (showHomePage) {
        m_centralScreen->displayHomePage(readRecentFiles());
    } else if (m_helpAutoLaunch) {
        displayHelp();
    }
}

void MainWindow::setupResolutions()
{
    showMaximized();
    setMinimumSize(1000, 563);
    repaint();
    // Gives the pop-ups that may follow at once, such as the help, a rectangle to start from.
    publishBackgroundRect();
}

// In regulated use the path is only stored, and deferredStartup() opens it after the login. The
// call must therefore come before deferredStartup() runs.
void MainWindow::openExperimentAtStartup(const QString& file_path)
{
    if (userService().isRegulated()) {
        m_fileAfterLogin = file_path;
    } else {
        openExperiment(file_path);
    }
}

void showMainWindow(MainWindow* window, bool showHomePage)
{
    window->setupResolutions();
    // The timer fires from the event loop, so this function returns before any login or help
    // pop-up opens. With the window as context, nothing runs if it is destroyed first.
    QTimer::singleShot(1, window, [window, showHomePage] { window->deferredStartup(showHomePage); });
}

} // namespace Vostra::Gui
