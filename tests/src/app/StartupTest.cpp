// The start-up sequence in-process, in a temporary home: the catalogues' order, the log lines
// of a start and quit, the file named on the command line under the research and the fake
// regulated service, and a failed service choice.
#include "OpenRecorder.h"

#include "app/Startup.h"

#include "guitestsupport/ModalWatcher.h"
#include "libelectronicrecords/IUserService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "shell/mainwindow/MainWindow.h"
#include "testsupport/TestProgramPaths.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sstream>

namespace Vostra::Gui {
namespace {

// A start-up under the sanitizers on a loaded machine takes several seconds before its first
// pop-up: the tests wait for it well beyond that, so that only a pop-up that never comes fails.
constexpr int startUpPopUpWaitMs = 30000;

class StartupTest : public ::testing::Test {
protected:
    StartupTest()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("PROGRAMDATA", m_home.path().toUtf8());
        qunsetenv("USERPROFILE");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path() + "/settings");
        QCoreApplication::setApplicationName(QStringLiteral("ZephralVexor"));
        OpenRecorder::events().clear();
        m_console = std::cout.rdbuf(m_consoleText.rdbuf());
    }
    ~StartupTest() override { std::cout.rdbuf(m_console); }

    QString experimentFile()
    {
        const QString path = m_home.filePath("experiment.zvr");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

    int run(const std::vector<std::string>& arguments, const std::optional<QString>& file, bool regulated = false)
    {
        std::optional<std::string> inputFile;
        if (file) {
            inputFile = file->toStdString();
        }
        return runApplication(*qApp, arguments, inputFile, regulated);
    }

    QString logText() const
    {
        QFile log(m_home.filePath("Vostra/ZephralVexor/logs/zephral_vexor_" +
                                  QDate::currentDate().toString("yyyyMMdd") + "_0.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Quits every 200 ms from now on: a quit that comes while start-up itself processes events
    // (before the application's loop runs) is lost, the next one is not.
    void quitSoon()
    {
        m_quit.setInterval(200);
        QObject::connect(&m_quit, &QTimer::timeout, qApp, &QCoreApplication::quit);
        m_quit.start();
    }

    QTemporaryDir m_home;
    std::stringstream m_consoleText;
    std::streambuf* m_console = nullptr;
    QTimer m_quit;
};

MainWindow* theMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(widget)) {
            return window;
        }
    }
    return nullptr;
}

TEST_F(StartupTest, CataloguesInstalledLaterWin)
{
    EXPECT_EQ(startupCatalogues(),
              (std::vector<QString>{":/translations/zephralvexor_en.qm", ":/translations/liborvidgui_en.qm",
                                    ":/translations/liborvidqt_en.qm"}));
    const QString folder = Vostra::TestSupport::pathFromTestProgram(VEXOR_ORDER_CATALOGUES);
    installCatalogues(*qApp, {folder + "/order_first.qm", folder + "/order_second.qm", folder + "/order_third.qm"});
    EXPECT_EQ(QCoreApplication::translate("CatalogueOrder", "Which catalogue"), "third");

    // Each real catalogue loads: a text of each is translated.
    installCatalogues(*qApp);
    EXPECT_EQ(QCoreApplication::translate("Vostra::Gui::CentralScreen", "Select an experiment to load"),
              "Select the experiment to load");
    EXPECT_EQ(QCoreApplication::translate("Vostra::LibOrvidGui::LoginPopup", "Login failed"),
              "Login failed: please try again or ask an administrator/manager");
    EXPECT_EQ(QCoreApplication::translate("Vostra::LibOrvidQt::ZoneModel", "Visible"), "Visible");
}

TEST_F(StartupTest, AStartWithoutFileShowsTheHomePageAndLogsStartAndExit)
{
    quitSoon();
    EXPECT_EQ(run({"ZephralVexor"}, std::nullopt), 0);
    EXPECT_EQ(OpenRecorder::events(), QStringList());
    EXPECT_EQ(QApplication::applicationDisplayName(), "Zephral Vexor");

    const QString log = logText();
    const int starting = log.indexOf("[info] - Starting Zephral Vexor - 4.0.10.3");
    ASSERT_GE(starting, 0) << log.toStdString();
    EXPECT_GT(log.indexOf("[info] - Exiting ZephralVexor"), starting);
    // The file keeps records from info on; the trace line of the folder is on the console.
    const std::string folder = QDir(m_home.path()).filePath("Vostra/ZephralVexor").toStdString();
    EXPECT_NE(m_consoleText.str().find("[trace] - log initialized in " + folder), std::string::npos)
        << m_consoleText.str();
}

TEST_F(StartupTest, AFileNamedOpensOnceBeforeTheEventLoop)
{
    const QString file = experimentFile();
    // The deferred start-up step opens the help at the first start on a file: by then the
    // file has been opened.
    QStringList eventsAtHelp;
    TestSupport::whenModalOpens([&](QWidget*) {
        eventsAtHelp = OpenRecorder::events();
        QCoreApplication::quit();
    }, startUpPopUpWaitMs);
    run({"ZephralVexor"}, file);
    EXPECT_EQ(eventsAtHelp, QStringList{"open " + file});
    EXPECT_EQ(OpenRecorder::events(), QStringList{"open " + file});
}

TEST_F(StartupTest, UnderTheFakeRegulatedServiceTheFileWaitsForTheLogin)
{
    const QString file = experimentFile();
    bool regulated = false;
    bool loginButtonShown = false;
    QStringList eventsAtLogin;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        regulated = LibElectronicRecords::userService->isRegulated();
        loginButtonShown = theMainWindow() != nullptr && theMainWindow()->findChild<QWidget*>("LoginButton") != nullptr;
        eventsAtLogin = OpenRecorder::events();
        qobject_cast<LibOrvidGui::PopUpWidget*>(modal)->closeAction()->trigger();
    }, startUpPopUpWaitMs);
    // The cancelled login closes the window, which ends the loop.
    QTimer::singleShot(2 * startUpPopUpWaitMs, qApp, &QCoreApplication::quit);
    run({"ZephralVexor", "--fake-regulatory"}, file);
    EXPECT_TRUE(regulated);
    EXPECT_TRUE(loginButtonShown);
    EXPECT_EQ(eventsAtLogin, QStringList());
    EXPECT_EQ(OpenRecorder::events(), QStringList());
}

TEST_F(StartupTest, AfterASuccessfulLoginTheFileOpens)
{
    QSettings passwords(m_home.filePath("Vostra/FakeRegulatoryService.ini"), QSettings::IniFormat);
    passwords.setValue("TestPasswords/first", "one");
    passwords.setValue("TestPasswords/second", "two");
    passwords.setValue("TestPasswords/third", "three");
    passwords.sync();
    const QString file = experimentFile();
    TestSupport::whenModalOpens([](QWidget* modal) {
        modal->findChild<QLineEdit*>("username_edit")->setText("Ann Lee");
        modal->findChild<QLineEdit*>("password_edit")->setText("one");
        QTest::mouseClick(modal->findChild<QPushButton*>("ok_button"), Qt::LeftButton);
        QTimer::singleShot(200, qApp, &QCoreApplication::quit);
    }, startUpPopUpWaitMs);
    run({"ZephralVexor", "--fake-regulatory"}, file);
    EXPECT_EQ(OpenRecorder::events(), QStringList{"open " + file});
}

TEST_F(StartupTest, TheResearchServiceIsKeptForAnAbbreviatedPrivateOption)
{
    bool regulated = true;
    // Start-up processes events (the splash screen) before it has the service chosen, so the
    // probe looks until there is one.
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (LibElectronicRecords::userService != nullptr) {
            regulated = LibElectronicRecords::userService->isRegulated();
        }
    });
    probe.start();
    quitSoon();
    EXPECT_EQ(run({"ZephralVexor", "--fake"}, std::nullopt), 0);
    EXPECT_FALSE(regulated);
}

TEST_F(StartupTest, AFailedServiceChoiceShowsTheMessageAndEndsWithMinusOne)
{
    QString message;
    bool overThePrimaryScreen = false;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        for (const auto* label : modal->findChildren<QLabel*>()) {
            message += label->text();
        }
        overThePrimaryScreen = QGuiApplication::primaryScreen()->geometry().contains(modal->geometry().center());
        modal->close();
    }, startUpPopUpWaitMs);
    EXPECT_EQ(run({"ZephralVexor"}, experimentFile(), true), -1);
    EXPECT_TRUE(message.contains("Orvid.ini")) << message.toStdString();
    EXPECT_TRUE(overThePrimaryScreen);
    EXPECT_EQ(theMainWindow(), nullptr);
    EXPECT_EQ(OpenRecorder::events(), QStringList());
    const QString log = logText();
    EXPECT_GE(log.indexOf("Starting Zephral Vexor - 4.0.10.3"), 0);
    EXPECT_LT(log.indexOf("Exiting"), 0);
}

} // namespace
} // namespace Vostra::Gui
