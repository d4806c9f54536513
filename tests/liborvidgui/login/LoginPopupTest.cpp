/*
 * Runs the login pop-up against a fake user service and follows it through refusals, a good login
 * and closing without login. runLoginPopup blocks while the pop-up is open, so each test first
 * registers a handler with whenModalOpens that fills the form and clicks, and checks the returned
 * user afterwards. The pop-up reaches its service and user management through global pointers in
 * Records, which the fixture sets and clears. A log capture verifies that passwords do not reach
 * the log, even when a refusal repeats them. The final test covers the order of environment
 * variables for the proposed user name.
 */
#include "liborvidgui/login/LoginPopup.h"
#include "liborvidgui/popup/PopUpWidget.h"

#include "guitestsupport/ModalWatcher.h"
#include "guitestsupport/StandInMainWindow.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TemporaryHome.h"

#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/UserManagement.h"
#include "liborvidqt/services/FakeRegulatoryService.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace Vostra::LibOrvidGui {
namespace {

namespace Records = LibElectronicRecords;
using LibOrvidQt::RegulatoryDataService::FakeRegulatoryService;
using LibOrvidQt::RegulatoryDataService::FakeTestPasswords;
using TestSupport::whenModalOpens;

struct LoginForm {
    QLineEdit* userName;
    QLineEdit* password;
    QPushButton* logIn;
};

LoginForm formOf(QWidget* popUp)
{
    // The fields are found by object name, so renaming them in the pop-up breaks these tests. A
    // missing field is reported here, but the form is still returned with a null pointer.
    LoginForm form{popUp->findChild<QLineEdit*>(QStringLiteral("username_edit")),
                   popUp->findChild<QLineEdit*>(QStringLiteral("password_edit")),
                   popUp->findChild<QPushButton*>(QStringLiteral("ok_button"))};
    EXPECT_NE(form.userName, nullptr);
    EXPECT_NE(form.password, nullptr);
    EXPECT_NE(form.logIn, nullptr);
    return form;
}

// Clicks "Log in" and returns the text of the message pop-up this opens, after closing it.
QString clickAndReadMessage(QPushButton* logIn)
{
    // The handler writes to this local by reference. That works because the click returns only
    // after the message pop-up has been closed, so the text is complete before it is returned.
    QString text;
    whenModalOpens([&](QWidget* message) {
        for (auto* label : message->findChildren<QLabel*>()) {
            // The texts of all labels are joined, so the exact comparisons in the tests also show
            // that the message contains no other text.
            text += label->text();
        }
        for (auto* button : message->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("OK")) {
                button->click();
            }
        }
    });
    logIn->click();
    return text;
}

class LoginPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals hold plain pointers to members of the fixture. TearDown clears them before
        // these members are destroyed, so nothing is left pointing at a finished test.
        Records::userService = service.get();
        Records::userManagement = &management;
        window.placeAt(QRect(100, 80, 900, 700));
        window.show();
    }
    void TearDown() override
    {
        Records::userService = nullptr;
        Records::userManagement = nullptr;
    }

    std::unique_ptr<Records::IUserService> service =
        std::make_unique<FakeRegulatoryService>(FakeTestPasswords{L"alpha", L"beta", L"gamma", L"test"});
    Records::UserManagement management;
    TestSupport::StandInMainWindow window;
    TestSupport::ScopedEnvironment environment;
};

TEST_F(LoginPopupTest, RefusalsKeepThePopUpOpenUntilAGoodLogin)
{
    environment.set("USERNAME", QStringLiteral("operator1"));
    LogCapture log;
    // This body runs inside the runLoginPopup call further down, not here. The form pointers are
    // valid only while that call has the pop-up open.
    whenModalOpens([&](QWidget* modal) {
        auto* popUp = qobject_cast<PopUpWidget*>(modal);
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(popUp->objectName(), QStringLiteral("LoginPopupWidget"));
        EXPECT_EQ(popUp->container()->size(), QSize(450, 300));
        EXPECT_EQ(popUp->geometry(), window.geometry());
        const LoginForm form = formOf(popUp);
        EXPECT_EQ(form.userName->text(), QStringLiteral("operator1"));
        EXPECT_EQ(form.password->echoMode(), QLineEdit::Password);

        form.userName->clear();
        form.password->setText(QStringLiteral("alpha"));
        // An empty user name is caught by the form itself, with its own message. The password is
        // cleared even though the service was not asked.
        EXPECT_EQ(clickAndReadMessage(form.logIn), QStringLiteral("Please fill username and password field to log in"));
        EXPECT_TRUE(form.password->text().isEmpty());

        // Spaces count as filled: the service refuses them, the form does not.
        form.userName->setText(QStringLiteral("   "));
        form.password->setText(QStringLiteral(" "));
        EXPECT_EQ(clickAndReadMessage(form.logIn), QStringLiteral("Login failed"));

        form.userName->setText(QStringLiteral("lab"));
        form.password->setText(QStringLiteral("nope"));
        EXPECT_EQ(clickAndReadMessage(form.logIn), QStringLiteral("Login failed"));
        EXPECT_TRUE(popUp->isVisible());
        // After a refusal the user name stays for another try and only the password has to be
        // typed again.
        EXPECT_EQ(form.userName->text(), QStringLiteral("lab"));
        EXPECT_TRUE(form.password->text().isEmpty());

        QTest::keyClick(popUp, Qt::Key_Escape); // modal: ignored
        EXPECT_TRUE(popUp->isVisible());
        // The main window moves while the pop-up is open, and the pop-up must follow it to the new
        // place and size.
        window.placeAt(QRect(300, 200, 700, 500));
        EXPECT_EQ(popUp->geometry(), window.frameGeometry());

        form.password->setText(QStringLiteral("alpha"));
        form.logIn->click();
        // The password field is emptied on success as well, so the text does not linger in the
        // widget.
        EXPECT_TRUE(form.password->text().isEmpty());
    });
    const auto user = runLoginPopup(&window, &window);
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->username, L"lab");
    EXPECT_EQ(user->role, L"Super User");
    // The login must also reach the user management, not just the return value.
    EXPECT_EQ(management.currentUser()->username, L"lab");
    // Of the three failed tries two reached the service, the one with spaces and the one with
    // "nope"; the unfilled form logs no failure.
    EXPECT_EQ(log.count(L"Login failed: "), 2u);
    EXPECT_EQ(log.count(L"alpha"), 0u);
    EXPECT_EQ(log.count(L"nope"), 0u);
}

TEST_F(LoginPopupTest, ClosedWithoutLoginGivesNothing)
{
    whenModalOpens([](QWidget* modal) { qobject_cast<PopUpWidget*>(modal)->closeAction()->trigger(); });
    EXPECT_FALSE(runLoginPopup(&window, nullptr).has_value());
    // Closing the pop-up must neither return a user nor leave one logged in.
    EXPECT_FALSE(management.currentUser().has_value());
}

// A service whose refusal repeats what it was given, password included.
class EchoingService : public Records::IUserService {
public:
    Records::ServiceTask<Records::User> login(const std::wstring& username, const std::wstring& password) override
    {
        // The password appears twice in the text, so removing just its first occurrence would not
        // be enough to pass the test below.
        return tl::unexpected(Records::GenericError(L"no account " + username + L" for " + password + L" (" +
                                                    password + L")"));
    }
    bool isRegulated() override { return true; }
    void connectLoggedOut(std::function<void()>) override {}
};

TEST_F(LoginPopupTest, RefusalIsLoggedWithoutThePassword)
{
    service = std::make_unique<EchoingService>();
    // The assignment above destroys the service from SetUp, so the global must be pointed at the
    // new one before the pop-up runs.
    Records::userService = service.get();
    LogCapture log;
    whenModalOpens([&](QWidget* modal) {
        const LoginForm form = formOf(modal);
        form.userName->setText(QStringLiteral("lab"));
        form.password->setText(QStringLiteral("s3cret"));
        EXPECT_EQ(clickAndReadMessage(form.logIn), QStringLiteral("Login failed"));
        qobject_cast<PopUpWidget*>(modal)->closeAction()->trigger();
    });
    EXPECT_FALSE(runLoginPopup(&window, nullptr).has_value());
    // Both occurrences are cut out and the rest is kept, which leaves two spaces and an empty pair
    // of brackets.
    EXPECT_EQ(log.count(L"Login failed: no account lab for  ()"), 1u) << log.text();
    EXPECT_EQ(log.count(L"s3cret"), 0u);
}

TEST(ProposedUserName, UserNameElseUserElseEmpty)
{
    struct Case {
        const char* userName;
        const char* user;
        const char* proposed;
    };
    // A null entry means the variable is unset, and an empty string means it is set to nothing.
    // Both make the choice move on from USERNAME to USER, and with neither set the proposal is
    // empty.
    const Case cases[] = {{"winuser", "linuxuser", "winuser"}, {nullptr, "linuxuser", "linuxuser"},
                          {"", "linuxuser", "linuxuser"},       {nullptr, nullptr, ""}};
    for (const auto& c : cases) {
        TestSupport::ScopedEnvironment environment;
        for (const auto& [name, value] : {std::pair{"USERNAME", c.userName}, std::pair{"USER", c.user}}) {
            if (value != nullptr) {
                environment.set(name, QString::fromLatin1(value));
            } else {
                // The variable is removed explicitly, since the machine running the tests may have
                // it set.
                environment.unset(name);
            }
        }
        EXPECT_EQ(proposedUserName().toStdString(), c.proposed);
    }
}

} // namespace
} // namespace Vostra::LibOrvidGui
