#include "libelectronicrecords/dataservice/MessageBodies.h"

#include <gtest/gtest.h>

using namespace Vostra::LibElectronicRecords;
using nlohmann::json;

namespace {

json tokenReply()
{
    return {{"accessToken", "a.b.c"}, {"expires", 100}, {"refreshToken", "r"}, {"tokenType", "Bearer"}, {"x", 1}};
}

json claims(json permissions)
{
    return {{"sub", "alice"}, {"name", "Alice Liddell"}, {"permissions", std::move(permissions)}, {"role", "Analyst"}};
}

} // namespace

TEST(LoginTokensTest, ReadsTheFourFieldsAndIgnoresOthers)
{
    const auto tokens = readLoginTokens(tokenReply());
    ASSERT_TRUE(tokens);
    EXPECT_EQ(tokens->accessToken, "a.b.c");
    EXPECT_EQ(tokens->expires, 100u);
    EXPECT_EQ(tokens->refreshToken, "r");
    EXPECT_EQ(tokens->tokenType, "Bearer");

    json fractional = tokenReply();
    fractional["expires"] = 90.9;
    EXPECT_EQ(readLoginTokens(fractional)->expires, 90u);
}

TEST(LoginTokensTest, RefusesMissingMistypedAndOutOfRangeLifetimes)
{
    struct Case {
        json expires;
        std::wstring message;
    };
    const std::wstring prefix = L"Error when getting field expires: ";
    const Case cases[] = {
        {nullptr, prefix + L"Unable to find expires"},
        {"100", prefix + L"json value is not a number: \"100\""},
        {-5, prefix + L"the token lifetime is out of range: -5"},
        {-0.5, prefix + L"the token lifetime is out of range: -0.5"},
        {maximumTokenLifetimeSeconds + 1, prefix + L"the token lifetime is out of range: 31622401"},
        {18446744073709551615ull, prefix + L"the token lifetime is out of range: 18446744073709551615"},
        {1e12, prefix + L"the token lifetime is out of range: 1000000000000.0"},
    };
    for (const auto& c : cases) {
        json reply = tokenReply();
        if (c.expires.is_null()) {
            reply.erase("expires");
        } else {
            reply["expires"] = c.expires;
        }
        const auto tokens = readLoginTokens(reply);
        ASSERT_FALSE(tokens) << reply.dump();
        EXPECT_EQ(tokens.error().code, ErrorCodes::InvalidReply);
        EXPECT_EQ(tokens.error().message, c.message);
    }
}

TEST(LoginTokensTest, FirstFailingKeyIsReported)
{
    const auto tokens = readLoginTokens(json{{"expires", "x"}, {"refreshToken", 3}});
    ASSERT_FALSE(tokens);
    EXPECT_EQ(tokens.error().message, L"Error when getting field accessToken: Unable to find accessToken");
}

TEST(LoginTokensTest, RefreshComesAtNineTenthsAndNeverSoonerThanOneSecond)
{
    const std::pair<std::uint64_t, long> cases[] = {{3600, 3240000}, {100, 90000}, {3, 2700}, {1, 1000}, {0, 1000}};
    for (const auto& [expires, milliseconds] : cases) {
        EXPECT_EQ(refreshDelay(LoginTokens{"a", expires, "r", "t"}).count(), milliseconds) << expires;
    }
}

TEST(PublicKeyReplyTest, ReadsTheKeyText)
{
    EXPECT_EQ(*readPublicKey(json{{"publicKey", "PEM"}}), "PEM");
    const auto missing = readPublicKey(json{{"key", "PEM"}});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCodes::InvalidReply);
    EXPECT_EQ(missing.error().message, L"Error when getting field publicKey: Unable to find publicKey");
}

TEST(ClaimsTest, PermissionsAsArrayOrSingleString)
{
    const auto user = readUser(claims({"Export Data", "Analyse Experiment", "Export Data"}));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->username, L"alice");
    EXPECT_EQ(user->fullName, L"Alice Liddell");
    EXPECT_EQ(user->role, L"Analyst");
    EXPECT_EQ(user->permissions,
              (std::vector<Permission>{Permission::ExportData, Permission::AnalyseExperiment, Permission::ExportData}));

    EXPECT_EQ(readUser(claims("Export Data"))->permissions, std::vector<Permission>{Permission::ExportData});
    EXPECT_TRUE(readUser(claims(json::array()))->permissions.empty());
}

TEST(ClaimsTest, BadClaimsGiveTheFirstFailure)
{
    struct Case {
        json claims;
        ErrorCodes code;
        std::wstring message;
    };
    json noName = claims(json::array());
    noName.erase("name");
    const Case cases[] = {
        {claims(nullptr), ErrorCodes::InvalidReply,
         L"Error when getting field permissions: json value is not a string: null"},
        {claims({"Export Data", 7, false}), ErrorCodes::InvalidReply,
         L"Error when getting field permissions: json value is not a string: 7 && json value is not a string: false"},
        {noName, ErrorCodes::InvalidReply, L"Error when getting field name: Unable to find name"},
        {claims({"Export data", "Export Data", "Manage users"}), ErrorCodes::InvalidPermissionName,
         L"Unable to parse : `Export data` && Unable to parse : `Manage users`"},
    };
    for (const auto& c : cases) {
        const auto user = readUser(c.claims);
        ASSERT_FALSE(user) << c.claims.dump();
        EXPECT_EQ(user.error().code, c.code);
        EXPECT_EQ(user.error().message, c.message);
    }
}
