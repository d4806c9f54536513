#pragma once

#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/UserManagement.h"

#include <optional>

namespace TestSession {

using namespace Vostra::LibElectronicRecords;

// A user service that logs in whoever it was told to, and whose regulation is chosen.
class ScriptedUserService : public IUserService {
public:
    explicit ScriptedUserService(bool regulated) : m_regulated(regulated) {}

    std::optional<User> nextUser;

    ServiceTask<User> login(const std::wstring&, const std::wstring&) override
    {
        if (nextUser) {
            return tl::expected<User, GenericError>(*nextUser);
        }
        return tl::unexpected(GenericError(ErrorCodes::Generic, L"refused"));
    }
    bool isRegulated() override { return m_regulated; }
    void connectLoggedOut(std::function<void()>) override {}

private:
    bool m_regulated;
};

// Installs a session and a user service in the process-wide handles for one test.
class InstalledSession {
public:
    explicit InstalledSession(bool regulated) : service(regulated)
    {
        userService = &service;
        userManagement = &session;
    }
    InstalledSession(const InstalledSession&) = delete;
    InstalledSession& operator=(const InstalledSession&) = delete;
    ~InstalledSession()
    {
        userService = nullptr;
        userManagement = nullptr;
    }

    // Logs `user` in; nullopt leaves nobody logged in.
    void logIn(const std::optional<User>& user)
    {
        if (user) {
            service.nextUser = user;
            session.login(user->username, L"secret").get();
        }
    }

    ScriptedUserService service;
    UserManagement session;
};

} // namespace TestSession
