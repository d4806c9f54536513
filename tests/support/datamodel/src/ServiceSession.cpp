/*
 * Installs a user service and a user session in the process-wide record pointers for as long as a
 * ServiceSession lives. The object owns both and the pointers only refer to them, so one session
 * should exist at a time: a second one takes over the pointers, and the end of either clears them.
 * The login helpers choose the permissions by the password they pass.
 */
#include "datamodelsupport/ServiceSession.h"

#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/services/FakeRegulatoryService.h"

#include <stdexcept>

namespace Vostra::TestSupport {

namespace Records = LibElectronicRecords;
using LibOrvidQt::RegulatoryDataService::FakeRegulatoryService;
using LibOrvidQt::RegulatoryDataService::FakeTestPasswords;

std::wstring ServiceSession::allPermissionsPassword()
{
    return L"test-all";
}

std::wstring ServiceSession::validatorPassword()
{
    return L"test-validator";
}

std::wstring ServiceSession::noPermissionPassword()
{
    return L"test-none";
}

ServiceSession::ServiceSession(std::unique_ptr<Records::IUserService> service)
    : m_service(std::move(service)), m_session(std::make_unique<Records::UserManagement>())
{
    Records::userService = m_service.get();
    // Null when the service does not also implement the file interface.
    Records::fileService = dynamic_cast<Records::IFileService*>(m_service.get());
    Records::userManagement = m_session.get();
}

// The heap objects keep their addresses when their owners move, so the global pointers stay valid.
ServiceSession::ServiceSession(ServiceSession&&) noexcept = default;

ServiceSession::~ServiceSession()
{
    // A moved-from session has no service left and must not clear the pointers that now belong to
    // its successor.
    if (m_service) {
        Records::userService = nullptr;
        Records::fileService = nullptr;
        Records::userManagement = nullptr;
    }
}

ServiceSession ServiceSession::research()
{
    return ServiceSession(std::make_unique<Records::RuoService>());
}

ServiceSession ServiceSession::regulated()
{
    // Hands the fake service the same passwords that the login helpers use, so the two cannot
    // drift apart.
    return ServiceSession(std::make_unique<FakeRegulatoryService>(
        FakeTestPasswords{allPermissionsPassword(), validatorPassword(), noPermissionPassword(), L"the test"}));
}

void ServiceSession::login(const std::wstring& user, const std::wstring& password)
{
    // A refused login throws, so a test does not go on without the user it asked for.
    if (!m_session->login(user, password).get()) {
        throw std::runtime_error("test login refused");
    }
}

void ServiceSession::loginWithAllPermissions(const std::wstring& user)
{
    login(user, allPermissionsPassword());
}

void ServiceSession::loginAsValidator(const std::wstring& user)
{
    login(user, validatorPassword());
}

void ServiceSession::loginWithoutPermissions(const std::wstring& user)
{
    login(user, noPermissionPassword());
}

} // namespace Vostra::TestSupport
