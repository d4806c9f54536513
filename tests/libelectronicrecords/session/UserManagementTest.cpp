/*
 * Checks which user a session reports before, between and during logins. The session reaches its
 * user service through the process-wide `userService` pointer, which the fixture sets before each
 * test and clears afterwards. Tests choose the outcome by setting the service's `answer`, call
 * `login`, and wait with `get()` before looking at `currentUser()`.
 */
#include "libelectronicrecords/UserManagement.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace Vostra::LibElectronicRecords;

// Answers each login with the user or error it was given.
class AnsweringUserService : public IUserService {
public:
    // Starts as an error, so a test that sets no answer gets a failed login and not a user with
    // empty fields.
    tl::expected<User, GenericError> answer = tl::unexpected(GenericError(ErrorCodes::Generic, L""));

    ServiceTask<User> login(const std::wstring&, const std::wstring&) override { return answer; }
    bool isRegulated() override { return true; }
    void connectLoggedOut(std::function<void()>) override {}
};

class UserManagementTest : public ::testing::Test {
protected:
    void SetUp() override { userService = &service; }
    // The service is a member of the fixture and dies with it, so the global pointer must not
    // outlast the test.
    void TearDown() override { userService = nullptr; }

    AnsweringUserService service;
    UserManagement session;
};

const User ann{L"ann", L"Ann Smith", {Permission::ExportData, Permission::RunExperiment}, L"Operator"};
const User bob{L"bob", L"Bob Jones", {Permission::ManageUsers}, L"Administrator"};

TEST_F(UserManagementTest, NobodyBeforeTheFirstLogin)
{
    EXPECT_FALSE(session.currentUser());
    EXPECT_TRUE(session.isUserServiceRegulated());
}

TEST_F(UserManagementTest, AFailedLoginKeepsThePreviousUserAndPassesTheErrorOn)
{
    service.answer = ann;
    ASSERT_TRUE(session.login(L"ann", L"pw").get());
    service.answer = tl::unexpected(GenericError(ErrorCodes::RequestFailed, L"no public key available"));
    const auto failed = session.login(L"bob", L"pw").get();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, ErrorCodes::RequestFailed);
    EXPECT_EQ(failed.error().message, L"no public key available");
    ASSERT_TRUE(session.currentUser());
    EXPECT_EQ(session.currentUser()->username, L"ann");
}

TEST_F(UserManagementTest, ALaterLoginReplacesTheUserEntirely)
{
    service.answer = ann;
    session.login(L"ann", L"pw").get();
    service.answer = bob;
    session.login(L"bob", L"pw").get();
    const auto current = session.currentUser();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->username, L"bob");
    EXPECT_EQ(current->fullName, L"Bob Jones");
    EXPECT_EQ(current->role, L"Administrator");
    EXPECT_EQ(current->permissions, std::vector<Permission>{Permission::ManageUsers});
}

TEST_F(UserManagementTest, ReadersOnOtherThreadsSeeAWholeUserWhileLoginsStoreNewOnes)
{
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) {
            if (const auto user = session.currentUser()) {
                // Ann has two permissions and Bob one, so a name seen with the other's count would
                // reveal a half-stored user.
                EXPECT_TRUE((user->username == L"ann" && user->permissions.size() == 2) ||
                            (user->username == L"bob" && user->permissions.size() == 1));
            }
        }
    });
    for (int i = 0; i < 200; ++i) {
        // The reader never touches the service, and `get()` ends each login before the answer
        // changes, so the threads meet only in the session and in `done`.
        service.answer = (i % 2 == 0) ? ann : bob;
        session.login(L"x", L"pw").get();
    }
    done = true;
    reader.join();
}

TEST(UserManagementResearchMode, LoginFailsAndTheSessionStaysEmpty)
{
    RuoService research;
    userService = &research;
    UserManagement session;
    const auto result = session.login(L"ann", L"pw").get();
    // Cleared before the assertions: a failing `ASSERT_FALSE` returns at once and would leave the
    // pointer aimed at a destroyed local.
    userService = nullptr;
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, L"RuoService::login should not be called");
    EXPECT_FALSE(session.currentUser());
    userService = &research;
    EXPECT_FALSE(session.isUserServiceRegulated());
    userService = nullptr;
}

} // namespace
