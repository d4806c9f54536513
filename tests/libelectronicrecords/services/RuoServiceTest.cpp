/*
 * Checks a user service whose login, uid and checksum calls all finish with a plain error naming
 * the call, and which leaves the logged-out callback uncalled when it is connected.
 */
#include "libelectronicrecords/RuoService.h"

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibElectronicRecords;

template <class T> void expectFailure(const ServiceTask<T>& task, const std::wstring& message)
{
    const auto result = task.get();
    // A failed assertion leaves only this helper, so `error()` is not read on a success and the
    // calling test still goes on to its next call.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCodes::Generic);
    EXPECT_EQ(result.error().message, message);
    EXPECT_TRUE(std::holds_alternative<NoContext>(result.error().context));
}

TEST(RuoService, IsNotRegulatedAndEveryCallNamesItsOperation)
{
    RuoService service;
    EXPECT_FALSE(service.isRegulated());
    expectFailure(service.login(L"user", L"password"), L"RuoService::login should not be called");
    expectFailure(service.new_uid(), L"RuoService::new_uid should not be called");
    expectFailure(service.updateChecksum(L"uid", L"sum"), L"RuoService::updateChecksum should not be called");
    expectFailure(service.checkThatChecksumIsValid(L"uid", L"sum"),
                  L"RuoService::checkThatChecksumIsValid should not be called");
}

TEST(RuoService, DropsTheLoggedOutCallback)
{
    RuoService service;
    bool called = false;
    service.connectLoggedOut([&called] { called = true; });
    EXPECT_FALSE(called);
}

} // namespace
