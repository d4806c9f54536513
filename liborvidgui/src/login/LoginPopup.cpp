/*
 * Asks for a user name and password in a modal pop-up and returns the logged-in user. The form
 * only collects input and emits loginRequested; runLoginPopup owns the pop-up, answers that signal
 * by calling the user management service, and closes the dialog on success. After a refusal the
 * dialog stays open for another try, so the result is empty only if the pop-up ends without a
 * successful login.
 */
#include "liborvidgui/login/LoginPopup.h"

#include "liborvidgui/popup/Messages.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidgui/style/Palette.h"
#include "liborvidgui/style/Styles.h"

#include "libelectronicrecords/UserManagement.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>
#include <memory>

namespace Vostra::LibOrvidGui {

namespace {

// The service's refusal without the password that was typed, should the service repeat it.
std::wstring withoutPassword(std::wstring message, const std::wstring& password)
{
    // An empty search string matches at every position and erasing it removes nothing, so the loop
    // below would never end.
    if (password.empty()) {
        return message;
    }
    for (auto at = message.find(password); at != std::wstring::npos; at = message.find(password, at)) {
        message.erase(at, password.size());
    }
    return message;
}

// Logs in and waits for the service's answer; the error message on failure.
std::optional<std::wstring> logIn(const std::wstring& username, const std::wstring& password)
{
    try {
        // get() blocks the calling thread, so the form does not react until the service has
        // answered.
        const auto result = LibElectronicRecords::userManagement->login(username, password).get();
        if (result) {
            // An empty optional means success. A refusal whose message is an empty string is still
            // a refusal, because the caller tests the optional and not the text.
            return std::nullopt;
        }
        return result.error().message;
    } catch (const std::exception& failure) {
        // Exceptions from the call or from get() become ordinary refusals, so they do not escape
        // into Qt's signal handling.
        return QString::fromUtf8(failure.what()).toStdWString();
    }
}

} // namespace

LoginPopup::LoginPopup(QString userName, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LoginPopup"));
    setStyleSheet(QStringLiteral("QLabel{color: ") + darkTextColor +
                  QStringLiteral("; font-size:10pt; background: transparent;}QLineEdit{border: 1px solid ") +
                  themeColor + QStringLiteral("; min-height:25px;background-color:white;}"));
    setAutoFillBackground(true);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(20);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);

    auto* loginLabel = new QLabel(tr("Login"));
    loginLabel->setAlignment(Qt::AlignCenter);
    auto* userNameEdit = new QLineEdit(userName);
    userNameEdit->setObjectName(QStringLiteral("username_edit"));
    auto* passwordLabel = new QLabel(tr("Password"));
    passwordLabel->setAlignment(Qt::AlignCenter);
    auto* passwordEdit = new QLineEdit;
    passwordEdit->setObjectName(QStringLiteral("password_edit"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    auto* mandatoryLabel = new QLabel(tr("Login is mandatory"));
    mandatoryLabel->setAlignment(Qt::AlignCenter);
    mandatoryLabel->setStyleSheet(QStringLiteral("QLabel{color: ") + accentColor +
                                  QStringLiteral("; font-size:10pt; background: transparent;}"));
    auto* okButton = new QPushButton(tr("Log in"));
    okButton->setObjectName(QStringLiteral("ok_button"));
    okButton->setFlat(true);
    okButton->setStyleSheet(largeButtonStyleSheet());

    grid->addWidget(loginLabel, 0, 0);
    grid->addWidget(userNameEdit, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(passwordEdit, 1, 1);
    grid->addWidget(mandatoryLabel, 2, 0, 1, 2, Qt::AlignCenter);
    grid->addWidget(okButton, 3, 0, 1, 2, Qt::AlignCenter);

    connect(okButton, &QPushButton::clicked, this,
            [this, userNameEdit, passwordEdit, buttonStyle = okButton->styleSheet()] {
                const QString username = userNameEdit->text();
                // Both texts are copied before the field is cleared; the signal below depends on
                // the copy. The user name stays in the form for the next try.
                const QString password = passwordEdit->text();
                // The password never stays in the form once it has been used or refused.
                passwordEdit->clear();
                // Incomplete input is refused here and never reaches the service.
                if (username.isEmpty() || password.isEmpty()) {
                    showErrorMessage(this, tr("Please fill username and password field to log in"), buttonStyle);
                    return;
                }
                emit loginRequested(username, password);
            });
}

QString proposedUserName()
{
    // Windows sets USERNAME, Unix-like systems usually USER. If neither is set, the field starts
    // out empty.
    const QString userName = qEnvironmentVariable("USERNAME");
    return userName.isEmpty() ? qEnvironmentVariable("USER") : userName;
}

std::optional<LibElectronicRecords::User> runLoginPopup(QWidget* parent, QObject* backgroundRectSource)
{
    // The parent is dereferenced for its geometry below and is also the context object of the
    // login connection.
    VEXOR_EXPECTS(parent != nullptr);
    std::optional<LibElectronicRecords::User> result;
    auto* form = new LoginPopup(proposedUserName(), parent);
    const std::unique_ptr<PopUpWidget> popUp(new PopUpWidget(parent, form, QSize(450, 300), nullptr, true, true, true,
                                                             QStringLiteral("LoginPopupWidget"), parent->geometry()));
    QMetaObject::Connection follow;
    if (backgroundRectSource != nullptr) {
        // Connected by name because the source is known only as a QObject. Both signatures are
        // checked at run time, so a renamed signal or slot fails with a warning and not at compile
        // time.
        follow = QObject::connect(backgroundRectSource, SIGNAL(backgroundRectUpdated(QRect)), popUp.get(),
                                  SLOT(updateBackgroundRect(QRect)));
    }
    PopUpWidget* dialog = popUp.get();
    // The lambda writes to the local result, so it may run only while exec() below keeps this
    // function from returning.
    QObject::connect(form, &LoginPopup::loginRequested, parent, [&result, dialog, parent](QString username,
                                                                                          QString password) {
        // Checked at each attempt, before logIn dereferences the service pointer.
        VEXOR_EXPECTS(LibElectronicRecords::userManagement != nullptr);
        const std::wstring typedPassword = password.toStdWString();
        const auto refusal = logIn(username.toStdWString(), typedPassword);
        if (!refusal) {
            result = LibElectronicRecords::userManagement->currentUser();
            dialog->close();
            return;
        }
        // The reason goes to the log with the typed password cut out; the user sees only the
        // general message.
        LibUtils::log(L"Login failed: " + withoutPassword(*refusal, typedPassword), LibUtils::Warning);
        showErrorMessage(parent, LoginPopup::tr("Login failed"), largeButtonStyleSheet());
    });
    popUp->exec();
    // Without a source the connection is still empty, and disconnecting it does nothing.
    QObject::disconnect(follow);
    return result;
}

} // namespace Vostra::LibOrvidGui
