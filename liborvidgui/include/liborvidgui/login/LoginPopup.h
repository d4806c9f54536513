#pragma once

#include "libelectronicrecords/User.h"

#include <QString>
#include <QWidget>

#include <optional>

class QObject;

namespace Vostra::LibOrvidGui {

// The login form: user name and password fields and the "Log in" button.
class LoginPopup : public QWidget {
    Q_OBJECT
public:
    // `userName` pre-fills the user name field.
    LoginPopup(QString userName, QWidget* parent);

signals:
    // Emitted by "Log in" when both fields are filled.
    void loginRequested(QString username, QString password);
};

// The user name proposed by the login form: USERNAME, else USER, else empty.
QString proposedUserName();

// Shows the login form in a modal pop-up over `parent` (not null) and logs the user in
// through the process-wide user management, which must exist. The pop-up follows
// `backgroundRectSource`'s backgroundRectUpdated(QRect) when given. Returns the logged-in
// user, or nothing when the pop-up was closed without a successful login.
std::optional<LibElectronicRecords::User> runLoginPopup(QWidget* parent, QObject* backgroundRectSource);

} // namespace Vostra::LibOrvidGui
