#pragma once

#include "libelectronicrecords/ServiceTasks.h"
#include "libelectronicrecords/User.h"

#include <boost/noncopyable.hpp>

#include <mutex>
#include <optional>
#include <string>

namespace Vostra::LibElectronicRecords {

// Who is logged in. The login itself is the user service's (handle `userService`); the
// session keeps the user of the last successful login. The current user may be read from
// any thread, also while a login stores a new one.
class UserManagement : boost::noncopyable {
public:
    // A copy of the current user; empty until the first successful login.
    std::optional<User> currentUser() const;

    // Logs in through the user service; on success the user is stored before the task
    // ends, on failure the service's error comes back unchanged and the current user stays.
    ServiceTask<void> login(const std::wstring& username, const std::wstring& password);

    // Whether the user service requires logins.
    bool isUserServiceRegulated() const;

private:
    void setCurrentUser(const User& user);

    mutable std::mutex m_mutex;
    std::optional<User> m_current_user;
};

// The session of this run, set once at start-up; it does not own.
extern UserManagement* userManagement;

} // namespace Vostra::LibElectronicRecords
