#include "TestSession.h"

#include "libelectronicrecords/RegulatoryData.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace Vostra::LibElectronicRecords;
using TestSession::InstalledSession;

const std::vector<Permission> allNine{
    Permission::EditScannerSettings, Permission::RunExperiment,      Permission::CreateTemplate,
    Permission::AnalyseExperiment,   Permission::ValidateExperiment, Permission::InvalidateExperiment,
    Permission::GeneratePdfReport,   Permission::ExportData,         Permission::ManageUsers,
};
const Permission outOfRange = static_cast<Permission>(9);

User user(std::wstring name, std::vector<Permission> permissions)
{
    return User{std::move(name), L"Full Name", std::move(permissions), L"Role"};
}

RegulatoryData signedBy(const std::wstring& signer)
{
    return RegulatoryData(Signature{signer, 1, L"Approved"}, {});
}

std::int64_t now()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST(RegulatoryDataPermissions, FollowTheRuleOverEveryStateAndPermission)
{
    struct Case {
        const char* name;
        bool regulated;
        std::optional<User> loggedIn;
        bool isSigned;
        // Expected answers for permissions 0 to 8 and for a value outside them.
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"no login required, nobody logged in", false, std::nullopt, false, std::vector<bool>(10, true)},
        {"no login required, signed", false, std::nullopt, true, std::vector<bool>(10, true)},
        {"nobody logged in, unsigned", true, std::nullopt, false, std::vector<bool>(10, false)},
        {"nobody logged in, signed", true, std::nullopt, true, std::vector<bool>(10, false)},
        {"unsigned, user without rights", true, user(L"ann", {}), false, std::vector<bool>(10, false)},
        {"unsigned, user with every right",
         true,
         user(L"ann", allNine),
         false,
         {true, true, true, true, true, true, true, true, true, false}},
        {"unsigned, user with some rights",
         true,
         user(L"ann", {Permission::AnalyseExperiment, Permission::ExportData, Permission::ExportData}),
         false,
         {false, false, false, true, false, false, false, true, false, false}},
        {"signed by another, user with every right",
         true,
         user(L"ann", allNine),
         true,
         {false, false, false, false, false, true, true, true, true, false}},
        {"signed by this user, without rights",
         true,
         user(L"signer", {}),
         true,
         {false, false, false, false, false, true, false, false, false, false}},
        {"signed, signer's name in other letter case",
         true,
         user(L"Signer", {Permission::ExportData}),
         true,
         {false, false, false, false, false, false, false, true, false, false}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        InstalledSession installed(testCase.regulated);
        installed.logIn(testCase.loggedIn);
        const RegulatoryData records = testCase.isSigned ? signedBy(L"signer") : RegulatoryData();
        for (std::size_t value = 0; value < allNine.size(); ++value) {
            EXPECT_EQ(records.hasPermission(allNine[value]), testCase.expected[value]) << "permission " << value;
        }
        EXPECT_EQ(records.hasPermission(outOfRange), testCase.expected[9]) << "value 9";
    }
}

TEST(RegulatoryDataSignature, ErrorCodesOfSignAndClear)
{
    struct Case {
        const char* name;
        bool regulated;
        std::optional<User> loggedIn;
        bool isSigned;
        std::optional<ErrorCodes> signError;
        std::optional<ErrorCodes> clearError;
    };
    const auto validator = user(L"val", {Permission::ValidateExperiment});
    const Case cases[] = {
        {"research mode, nobody, unsigned", false, std::nullopt, false, ErrorCodes::NoUserToSign,
         ErrorCodes::NotSigned},
        {"research mode, nobody, signed", false, std::nullopt, true, ErrorCodes::AlreadySigned,
         ErrorCodes::NoUserToUnsign},
        {"research mode, user without rights", false, user(L"ann", {}), true, ErrorCodes::AlreadySigned, std::nullopt},
        {"regulated, nobody, unsigned", true, std::nullopt, false, ErrorCodes::NoUserToSign, ErrorCodes::NotSigned},
        {"regulated, validator, unsigned", true, validator, false, std::nullopt, ErrorCodes::NotSigned},
        {"regulated, user without Validate Experiment", true, user(L"ann", {Permission::AnalyseExperiment}), false,
         ErrorCodes::SignNotAllowed, ErrorCodes::NotSigned},
        {"regulated, another user without Invalidate", true, validator, true, ErrorCodes::AlreadySigned,
         ErrorCodes::UnsignNotAllowed},
        {"regulated, signer without rights", true, user(L"signer", {}), true, ErrorCodes::AlreadySigned, std::nullopt},
        {"regulated, signer's name in other case", true, user(L"SIGNER", {}), true, ErrorCodes::AlreadySigned,
         ErrorCodes::UnsignNotAllowed},
        {"regulated, another user with Invalidate", true, user(L"boss", {Permission::InvalidateExperiment}), true,
         ErrorCodes::AlreadySigned, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        InstalledSession installed(testCase.regulated);
        installed.logIn(testCase.loggedIn);
        const RegulatoryData start = testCase.isSigned ? signedBy(L"signer") : RegulatoryData();

        RegulatoryData signing = start;
        const auto before = now();
        const auto signResult = signing.sign(L"Reviewed");
        if (testCase.signError) {
            ASSERT_FALSE(signResult);
            EXPECT_EQ(signResult.error().code, *testCase.signError);
            EXPECT_TRUE(signResult.error().message.empty());
            EXPECT_EQ(signing, start);
        } else {
            ASSERT_TRUE(signResult);
            ASSERT_TRUE(signing.signature());
            EXPECT_EQ(signing.signature()->name, testCase.loggedIn->username);
            EXPECT_EQ(signing.signature()->purpose, L"Reviewed");
            EXPECT_GE(signing.signature()->date, before);
            EXPECT_LE(signing.signature()->date, now());
        }

        RegulatoryData clearing = start;
        const auto clearResult = clearing.clearSignature();
        if (testCase.clearError) {
            ASSERT_FALSE(clearResult);
            EXPECT_EQ(clearResult.error().code, *testCase.clearError);
            EXPECT_EQ(clearing, start);
        } else {
            ASSERT_TRUE(clearResult);
            EXPECT_FALSE(clearing.signature());
        }
    }
}

TEST(RegulatoryDataSignature, RefusalToSignNamesTheMissingPermission)
{
    InstalledSession installed(true);
    installed.logIn(user(L"ann", {}));
    RegulatoryData records;
    const auto result = records.sign(L"Reviewed");
    ASSERT_FALSE(result);
    EXPECT_EQ(std::get<Permission>(result.error().context), Permission::ValidateExperiment);
}

TEST(RegulatoryDataAuditTrail, EntriesNeedALoggedInUserAndKeepTheirOrder)
{
    InstalledSession installed(false);
    RegulatoryData records;
    const auto refused = records.addAuditTrailEntry(L"dropped");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCodes::NoUserForAuditTrail);
    EXPECT_TRUE(records.auditTrail().empty());

    installed.logIn(user(L"ann", {}));
    const auto before = now();
    for (const auto* message : {L"first", L"second", L"third"}) {
        ASSERT_TRUE(records.addAuditTrailEntry(message));
    }
    ASSERT_EQ(records.auditTrail().size(), 3U);
    EXPECT_EQ(records.auditTrail()[0].message, L"first");
    EXPECT_EQ(records.auditTrail()[2].message, L"third");
    for (const auto& entry : records.auditTrail()) {
        EXPECT_EQ(entry.username, L"ann");
        EXPECT_GE(entry.timestamp, before);
        EXPECT_LE(entry.timestamp, now());
    }
    EXPECT_LE(records.auditTrail()[0].timestamp, records.auditTrail()[2].timestamp);
}

} // namespace
