#include "MainWindowFixture.h"

#include "shell/CentralScreen.h"
#include "shell/filemenu/MenuLabel.h"

#include "guitestsupport/ModalWatcher.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/UserManagement.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidqt/services/FakeRegulatoryService.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QThread>
#include <QPushButton>

#include <thread>

namespace Vostra::Gui {
namespace {

namespace Records = LibElectronicRecords;

// The fake regulated service, keeping the logged-out callback so that the test can call it.
class LoggingOutService : public LibOrvidQt::RegulatoryDataService::FakeRegulatoryService {
public:
    LoggingOutService() : FakeRegulatoryService({L"all", L"validator", L"none", L"the test"}) {}
    void connectLoggedOut(std::function<void()> callback) override { loggedOut = std::move(callback); }
    std::function<void()> loggedOut;
};

class RegulatedMainWindowTest : public ::testing::Test {
protected:
    RegulatedMainWindowTest()
    {
        CentralScreenStandIn::reset();
        Records::userService = &service;
        Records::fileService = &service;
        Records::userManagement = &users;
    }
    ~RegulatedMainWindowTest() override
    {
        window.reset();
        Records::userService = nullptr;
        Records::fileService = nullptr;
        Records::userManagement = nullptr;
    }

    TemporarySettings settingsFolder;
    LoggingOutService service;
    Records::UserManagement users;
    std::unique_ptr<MainWindow> window;
};

// Answers the next login pop-up with `password`, or closes it when empty; then runs `next`.
void loginWhenAsked(const QString& password, std::function<void()> next = {})
{
    TestSupport::whenModalOpens([password, next](QWidget* modal) {
        if (next) {
            next();
        }
        if (password.isEmpty()) {
            qobject_cast<LibOrvidGui::PopUpWidget*>(modal)->closeAction()->trigger();
            return;
        }
        modal->findChild<QLineEdit*>("username_edit")->setText("Ann Lee");
        modal->findChild<QLineEdit*>("password_edit")->setText(password);
        QTest::mouseClick(modal->findChild<QPushButton*>("ok_button"), Qt::LeftButton);
    });
}

QPushButton* loginButtonOf(const MainWindow& window)
{
    QWidget* login = window.findChild<QWidget*>("LoginButton");
    return login == nullptr ? nullptr : login->findChild<QPushButton*>();
}

TEST_F(RegulatedMainWindowTest, ACancelledLoginClosesTheWindow)
{
    window = std::make_unique<MainWindow>();
    ASSERT_NE(loginButtonOf(*window), nullptr);
    loginWhenAsked(QString());
    showMainWindow(window.get(), false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !window->isVisible(); }));
}

TEST_F(RegulatedMainWindowTest, ALoginShowsTheInitialsAndTheUsersRights)
{
    window = std::make_unique<MainWindow>();
    bool homeShown = false;
    loginWhenAsked("validator", [&] {
        TestSupport::whenModalOpens([&](QWidget* modal) {
            homeShown = true;
            qobject_cast<QDialog*>(modal)->reject();
        });
    });
    showMainWindow(window.get(), true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !loginButtonOf(*window)->text().isEmpty(); }));
    EXPECT_EQ(loginButtonOf(*window)->text(), "AL");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return homeShown; }));
    // The validator may neither make templates nor analyse.
    for (const char* name : {"LoadZvpButton", "SaveZvmButton", "SaveTemplateButton"}) {
        EXPECT_FALSE(window->menuButton()->findChild<QAction*>(name)->isEnabled()) << name;
    }
}

TEST_F(RegulatedMainWindowTest, ALogoutNoticeFromAWorkerBringsTheLoginOnTheGuiThread)
{
    window = std::make_unique<MainWindow>();
    ASSERT_TRUE(service.loggedOut);
    bool loginOnGuiThread = false;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        loginOnGuiThread = QThread::currentThread() == qApp->thread();
        modal->findChild<QLineEdit*>("username_edit")->setText("Ann Lee");
        modal->findChild<QLineEdit*>("password_edit")->setText("all");
        QTest::mouseClick(modal->findChild<QPushButton*>("ok_button"), Qt::LeftButton);
    });
    // The worker is not held up: the notice is queued, and a second one is dropped.
    std::thread worker([this] {
        service.loggedOut();
        service.loggedOut();
    });
    worker.join();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loginButtonOf(*window)->text() == "AL"; }));
    EXPECT_TRUE(loginOnGuiThread);
    EXPECT_TRUE(window->isVisible());
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(RegulatedMainWindowTest, AgreeingToCloseAfterALogoutSkipsTheSaveQuestion)
{
    ASSERT_TRUE(users.login(L"ann", L"all").get());
    window = std::make_unique<MainWindow>();
    window->dataSet()->setExperiment(LibOrvidQt::Data::ExperimentContent(
        TestSupport::experimentWithChambers({0, 1}, 2), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(2)},
        {}));
    window->dataSet()->setModifiedFlag(true);
    // The login is closed, then "No" brings it back, closed again, then "Yes" closes the window.
    const QStringList shown = answerPopUps([&] { service.loggedOut(); }, {"", "No", "", "Yes"});
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown.at(1).contains("Confirm that the application shall be closed without saving."));
    EXPECT_TRUE(shown.at(3).contains("Confirm that the application shall be closed without saving."));
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace Vostra::Gui
