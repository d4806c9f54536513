/*
 * Checks the table that pairs permissions with display names, the parser that reads such names,
 * the search in a user's permission list, and the construction, copying and moving of service
 * errors. `expectedNames` is the reference for both table and parser, so a permission that is
 * added, renamed or renumbered has to be changed here too.
 */
#include "libelectronicrecords/PermissionNames.h"
#include "libelectronicrecords/User.h"

#include <gtest/gtest.h>

#include <boost/algorithm/string/trim.hpp>

namespace {

using namespace Vostra::LibElectronicRecords;

// Must stay in ascending enum order without gaps, because it is compared by position with values
// counted from 0 to 8. Spelling is exact, down to the small "r" in "Generate PDF report".
const std::vector<std::pair<Permission, std::wstring>> expectedNames{
    {Permission::EditScannerSettings, L"Edit Scanner Settings"},
    {Permission::RunExperiment, L"Run Experiment"},
    {Permission::CreateTemplate, L"Create Template"},
    {Permission::AnalyseExperiment, L"Analyse Experiment"},
    {Permission::ValidateExperiment, L"Validate Experiment"},
    {Permission::InvalidateExperiment, L"Invalidate Experiment"},
    {Permission::GeneratePdfReport, L"Generate PDF report"},
    {Permission::ExportData, L"Export Data"},
    {Permission::ManageUsers, L"Manage Users"},
};

TEST(PermissionNames, ListsTheNinePairsInValueOrder)
{
    const auto names = permissionNames();
    // The sizes must agree before the loop, which advances `expected` with each name and never
    // compares it with the end.
    ASSERT_EQ(names.size(), expectedNames.size());
    std::int32_t value = 0;
    auto expected = expectedNames.begin();
    for (const auto& [permission, name] : names) {
        EXPECT_EQ(static_cast<std::int32_t>(permission), value++);
        EXPECT_EQ(permission, expected->first);
        EXPECT_EQ(name, expected->second);
        ++expected;
    }
}

TEST(PermissionNames, EveryDisplayNameParsesToItsValue)
{
    for (const auto& [permission, name] : expectedNames) {
        const auto parsed = parsePermission(name);
        // Copying wide characters into a narrow string loses nothing here, as the names are plain
        // ASCII.
        ASSERT_TRUE(parsed) << std::string(name.begin(), name.end());
        EXPECT_EQ(*parsed, permission);
    }
}

TEST(PermissionNames, NamesThatDoNotMatchExactlyFailWithTheNameBetweenGraveAccents)
{
    // The parser neither trims nor ignores case: "Generate PDF Report" fails for its capital "R"
    // alone. The error quotes the name as it was given, so the accents make outer spaces visible.
    for (const std::wstring name :
         {L"Generate PDF Report", L"Analyze Experiment", L"", L" Export Data", L"export data", L"Export Data "}) {
        const auto parsed = parsePermission(name);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().code, ErrorCodes::InvalidPermissionName);
        EXPECT_EQ(parsed.error().message, L"Unable to parse : `" + name + L"`");
        EXPECT_TRUE(std::holds_alternative<NoContext>(parsed.error().context));
    }
}

TEST(PermissionNames, TrimmedTextParses)
{
    // Trimming is left to the caller. Comparing an `expected` with a value is false for an error,
    // so this checks success and value at once.
    EXPECT_EQ(parsePermission(boost::algorithm::trim_copy(std::wstring(L" Export Data"))), Permission::ExportData);
}

TEST(User, HoldsAPermissionWhenTheListContainsItOnceOrMore)
{
    const User nobody{L"u", L"U", {}, L"r"};
    // Duplicates are allowed in the list and do not change the answer.
    const User twice{L"u", L"U", {Permission::ExportData, Permission::ExportData}, L"r"};
    EXPECT_FALSE(holdsPermission(nobody, Permission::ExportData));
    EXPECT_TRUE(holdsPermission(twice, Permission::ExportData));
    EXPECT_FALSE(holdsPermission(twice, Permission::ManageUsers));
}

TEST(ServiceError, FromAMessageAloneIsGenericWithoutContext)
{
    const GenericError error(std::wstring(L"something failed"));
    EXPECT_EQ(error.code, ErrorCodes::Generic);
    EXPECT_EQ(error.message, L"something failed");
    EXPECT_TRUE(std::holds_alternative<NoContext>(error.context));
}

TEST(ServiceError, CopiesCarryAllFieldsAndAMoveEmptiesTheSourceMessage)
{
    GenericError original(ErrorCodes::NotLoggedIn, L"text", Permission::ExportData);
    const GenericError copy = original;
    EXPECT_EQ(copy.code, ErrorCodes::NotLoggedIn);
    EXPECT_EQ(copy.message, L"text");
    EXPECT_EQ(std::get<Permission>(copy.context), Permission::ExportData);

    const GenericError moved = std::move(original);
    EXPECT_EQ(moved.message, L"text");
    EXPECT_EQ(std::get<Permission>(moved.context), Permission::ExportData);
    // Shows that the text was really moved: a move that fell back to copying would leave it here.
    EXPECT_TRUE(original.message.empty()); // NOLINT(bugprone-use-after-move)
}

} // namespace
