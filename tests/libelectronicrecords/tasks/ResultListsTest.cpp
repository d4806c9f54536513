/*
 * Checks how several errors are joined into one, and how a list of results becomes either the list
 * of its values or a single joined error. Messages are linked by " && " in list order. Service
 * errors also have a code and a context, which the joined error takes from one of its sources.
 */
#include "libelectronicrecords/ResultLists.h"

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibElectronicRecords;

TEST(JoinErrors, JoinsTextsWithAndSigns)
{
    struct Case {
        std::vector<std::wstring> texts;
        std::wstring joined;
    };
    // A separator appears only once there is text before it: an empty first text leaves no trace,
    // while an empty second one leaves "A && " with the separator at its end.
    const Case cases[] = {
        {{L"A"}, L"A"},
        {{L"A", L"B", L"C"}, L"A && B && C"},
        {{L"", L"B"}, L"B"},
        {{L"A", L""}, L"A && "},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(joinErrors(testCase.texts), testCase.joined);
    }
}

TEST(JoinErrors, ServiceErrorsKeepCodeAndContextOfTheFirstErrorWithAMessage)
{
    const GenericError a(ErrorCodes::InvalidReply, L"A", Permission::RunExperiment);
    const GenericError b(ErrorCodes::InvalidPermissionName, L"B");
    const GenericError c(ErrorCodes::NotLoggedIn, L"C");
    const GenericError silent(ErrorCodes::NotSigned, L"");

    struct Case {
        const char* name;
        std::vector<GenericError> errors;
        ErrorCodes code;
        std::wstring message;
        // Of the errors used here only `a` carries a permission, so this tells whether the context
        // came from it.
        bool permissionContext;
    };
    // An error with an empty message gives way to the next one: `{silent, b}` takes code, message
    // and context from `b`. If no message has text, the last error decides, hence `AlreadySigned`
    // and not `NotSigned`.
    const Case cases[] = {
        {"one error", {a}, ErrorCodes::InvalidReply, L"A", true},
        {"three errors", {a, b, c}, ErrorCodes::InvalidReply, L"A && B && C", true},
        {"first message empty", {silent, b}, ErrorCodes::InvalidPermissionName, L"B", false},
        {"second message empty", {a, silent}, ErrorCodes::InvalidReply, L"A && ", true},
        {"all messages empty",
         {silent, GenericError(ErrorCodes::AlreadySigned, L"")},
         ErrorCodes::AlreadySigned,
         L"",
         false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto joined = joinErrors(testCase.errors);
        EXPECT_EQ(joined.code, testCase.code);
        EXPECT_EQ(joined.message, testCase.message);
        EXPECT_EQ(std::holds_alternative<Permission>(joined.context), testCase.permissionContext);
    }
}

TEST(CollectResults, GivesAllValuesOrTheJoinedErrors)
{
    using Result = tl::expected<Permission, GenericError>;
    // Without results there is no error either, so an empty list counts as a success with no
    // values.
    const auto empty = collectResults(std::vector<Result>{});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    const auto values = collectResults(std::vector<Result>{Permission::ExportData, Permission::RunExperiment});
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (std::vector<Permission>{Permission::ExportData, Permission::RunExperiment}));

    // A single error is enough to lose the values: neither permission survives, and both errors
    // are joined under the code of the first.
    const auto mixed = collectResults(std::vector<Result>{
        Permission::ExportData, tl::unexpected(GenericError(ErrorCodes::InvalidPermissionName, L"first")),
        Permission::RunExperiment, tl::unexpected(GenericError(ErrorCodes::Generic, L"second"))});
    ASSERT_FALSE(mixed);
    EXPECT_EQ(mixed.error().code, ErrorCodes::InvalidPermissionName);
    EXPECT_EQ(mixed.error().message, L"first && second");

    // Errors that are plain texts are joined as texts, with no code or context to choose.
    const auto texts = collectResults(std::vector<tl::expected<int, std::wstring>>{
        1, tl::unexpected(std::wstring(L"x")), tl::unexpected(std::wstring(L"y"))});
    ASSERT_FALSE(texts);
    EXPECT_EQ(texts.error(), L"x && y");
}

} // namespace
