/*
 * Acts as the user service of an unregulated run. Code is expected to ask isRegulated first: the
 * operations that return a task do no work and fail at once with a text naming the operation, such
 * as "RuoService::login should not be called".
 */
#include "libelectronicrecords/RuoService.h"

namespace Vostra::LibElectronicRecords {

namespace {
tl::unexpected<GenericError> notToBeCalled(const wchar_t* operation)
{
    return tl::unexpected<GenericError>(
        GenericError(std::wstring(L"RuoService::") + operation + L" should not be called"));
}
} // namespace

ServiceTask<User> RuoService::login(const std::wstring&, const std::wstring&)
{
    return notToBeCalled(L"login");
}

bool RuoService::isRegulated()
{
    return false;
}

// The callback is dropped and never runs.
void RuoService::connectLoggedOut(std::function<void()>) {}

ServiceTask<std::wstring> RuoService::new_uid()
{
    return notToBeCalled(L"new_uid");
}

ServiceTask<void> RuoService::updateChecksum(const std::wstring&, const std::wstring&)
{
    return notToBeCalled(L"updateChecksum");
}

ServiceTask<void> RuoService::checkThatChecksumIsValid(const std::wstring&, const std::wstring&)
{
    return notToBeCalled(L"checkThatChecksumIsValid");
}

} // namespace Vostra::LibElectronicRecords
