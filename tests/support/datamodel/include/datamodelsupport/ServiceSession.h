#pragma once

#include "libelectronicrecords/IUserService.h"
#include "libelectronicrecords/UserManagement.h"

#include <memory>
#include <string>

namespace Vostra::TestSupport {

// Installs a user service and a user session as the process-wide handles for the lifetime of
// the object, and clears the handles afterwards.
class ServiceSession {
public:
    // Research mode: the research service, nobody logged in.
    static ServiceSession research();
    // Regulated mode: the fake regulatory service, nobody logged in yet.
    static ServiceSession regulated();

    ServiceSession(ServiceSession&&) noexcept;
    ServiceSession& operator=(ServiceSession&&) = delete;
    ~ServiceSession();

    // Logs `user` in with every permission ("admin"), with Run, Validate and PDF report
    // ("validator"), or with none ("reader"); only in regulated mode.
    void loginWithAllPermissions(const std::wstring& user);
    void loginAsValidator(const std::wstring& user);
    void loginWithoutPermissions(const std::wstring& user);

    // The passwords that log a user in with those rights through the login pop-up.
    static std::wstring allPermissionsPassword();
    static std::wstring validatorPassword();
    static std::wstring noPermissionPassword();

private:
    explicit ServiceSession(std::unique_ptr<LibElectronicRecords::IUserService> service);
    void login(const std::wstring& user, const std::wstring& password);

    std::unique_ptr<LibElectronicRecords::IUserService> m_service;
    std::unique_ptr<LibElectronicRecords::UserManagement> m_session;
};

} // namespace Vostra::TestSupport
