/*
 * Checks the two faces of LoginButton: an icon that does nothing when clicked while logged out,
 * and a text button that opens a user information pop-up after switchLoggedMode. The pop-up is
 * modal, so its checks are registered with whenModalOpens before the click and run while it is
 * open.
 */
#include "liborvidgui/login/LoginButton.h"
#include "liborvidgui/popup/PopUpWidget.h"

#include "guitestsupport/ModalWatcher.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace Vostra::LibOrvidGui {
namespace {

using TestSupport::whenModalOpens;

LibElectronicRecords::User user(const wchar_t* name, const wchar_t* fullName, const wchar_t* role)
{
    LibElectronicRecords::User u;
    u.username = name;
    u.fullName = fullName;
    u.role = role;
    return u;
}

TEST(LoginButton, LoggedOutShowsTheIconAndIgnoresClicks)
{
    LoginButton button(nullptr);
    EXPECT_EQ(button.objectName(), QStringLiteral("LoginButton"));
    EXPECT_FALSE(button.button()->icon().isNull());
    EXPECT_EQ(button.button()->size(), QSize(34, 34));
    EXPECT_TRUE(button.button()->text().isEmpty());
    button.button()->click();
    // Events are processed for a moment so that a pop-up opened with a delay would be noticed as
    // well.
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(LoginButton, OneClickOpensOnePopUpForTheLatestUser)
{
    LoginButton button(nullptr);
    button.switchLoggedMode(user(L"amartin", L"Anna Martin", L"Operator"));
    // Switching the user twice must replace the first one and must not add a second reaction to
    // the click; the count of pop-ups and the absence of "amartin" below verify both.
    button.switchLoggedMode(user(L"bkeller", L"bob.keller", L"Super User"));
    EXPECT_EQ(button.button()->text(), QStringLiteral("BK"));
    EXPECT_TRUE(button.button()->icon().isNull());
    EXPECT_EQ(button.button()->size(), QSize(30, 30));

    QStringList shown;
    int popUps = 0;
    bool watchingEnded = false;
    whenModalOpens([&](QWidget* modal) {
        ++popUps;
        for (auto* label : modal->findChildren<QLabel*>()) {
            shown << label->text();
        }
        // Any further pop-up of this click would open once this one closes.
        whenModalOpens(
            [&](QWidget* second) {
                ++popUps;
                qobject_cast<PopUpWidget*>(second)->closeAction()->trigger();
                watchingEnded = true;
            },
            300, [&] { watchingEnded = true; });
        // The watch for a second pop-up is set up before the first one is closed, so one that
        // follows directly is not missed.
        qobject_cast<PopUpWidget*>(modal)->closeAction()->trigger();
    });
    button.button()->click();
    // The wait ends through either callback of the second watch: one more pop-up, or none within
    // the limit.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return watchingEnded; }));
    EXPECT_EQ(popUps, 1);
    for (const char* text : {"User information", "Username", "bkeller", "Full name", "bob.keller", "Role",
                             "Super User"}) {
        EXPECT_TRUE(shown.contains(QString::fromLatin1(text))) << text;
    }
    EXPECT_FALSE(shown.contains(QStringLiteral("amartin")));
}

} // namespace
} // namespace Vostra::LibOrvidGui
