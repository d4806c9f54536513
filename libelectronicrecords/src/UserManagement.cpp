/*
 * Tracks who is logged in, delegating the login itself to the global userService, which must be
 * set first. A mutex guards the user because login stores it from a continuation.
 */
#include "libelectronicrecords/UserManagement.h"

#include "libelectronicrecords/Services.h"
#include "libutils/Contract.h"

namespace Vostra::LibElectronicRecords {

UserManagement* userManagement = nullptr;

std::optional<User> UserManagement::currentUser() const
{
    // Returns a copy, so a later login does not alter what the caller holds.
    std::lock_guard lock(m_mutex);
    return m_current_user;
}

ServiceTask<void> UserManagement::login(const std::wstring& username, const std::wstring& password)
{
    VEXOR_EXPECTS(userService != nullptr);
    // The continuation captures `this`, so this object must outlive the task. A failed login
    // yields no user and leaves the previous one in place.
    return userService->login(username, password).then_map_basic([this](const User& user) { setCurrentUser(user); });
}

bool UserManagement::isUserServiceRegulated() const
{
    VEXOR_EXPECTS(userService != nullptr);
    return userService->isRegulated();
}

void UserManagement::setCurrentUser(const User& user)
{
    std::lock_guard lock(m_mutex);
    m_current_user = user;
}

} // namespace Vostra::LibElectronicRecords
