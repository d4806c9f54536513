#pragma once
// Answers the next login pop-up: with a user name and password pressing OK, or, for an
// empty user, by closing it. `then` is armed for the pop-up that follows the login.

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

namespace Vostra::TestSupport {

void answerNextLogin(const QString& user, const std::wstring& password, std::function<void(QWidget*)> then = {});

} // namespace Vostra::TestSupport
