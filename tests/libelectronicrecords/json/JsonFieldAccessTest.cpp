#include "libelectronicrecords/JsonFieldAccess.h"

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibElectronicRecords;
using nlohmann::json;

TEST(JsonValueReaders, MismatchedTypesNameTheValueAsCompactJson)
{
    struct Case {
        json value;
        std::wstring stringError;
        std::wstring timestampError;
        std::wstring numberError;
    };
    const Case cases[] = {
        {json(12), L"json value is not a string: 12", L"", L""},
        {json(nullptr), L"json value is not a string: null", L"json value is not a timestamp: null",
         L"json value is not a number: null"},
        {json(true), L"json value is not a string: true", L"json value is not a timestamp: true",
         L"json value is not a number: true"},
        {json("\u00e9t\u00e9"), L"", L"json value is not a timestamp: \"\u00e9t\u00e9\"",
         L"json value is not a number: \"\u00e9t\u00e9\""},
        {json::parse(R"({"a": [1, 2]})"), L"json value is not a string: {\"a\":[1,2]}",
         L"json value is not a timestamp: {\"a\":[1,2]}", L"json value is not a number: {\"a\":[1,2]}"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.value.dump());
        const auto wide = readWideString(testCase.value);
        const auto utf8 = readUtf8String(testCase.value);
        if (testCase.stringError.empty()) {
            EXPECT_EQ(*wide, L"\u00e9t\u00e9");
            EXPECT_EQ(*utf8, "\xc3\xa9t\xc3\xa9");
        } else {
            EXPECT_EQ(wide.error(), testCase.stringError);
            EXPECT_EQ(utf8.error(), testCase.stringError);
        }
        if (!testCase.timestampError.empty()) {
            EXPECT_EQ(readTimestamp(testCase.value).error(), testCase.timestampError);
            EXPECT_EQ(readNumber(testCase.value).error(), testCase.numberError);
        }
    }
}

TEST(JsonValueReaders, NumbersOfEveryKindConvertThroughSixtyFourBits)
{
    struct Case {
        const char* text;
        std::int64_t timestamp;
        std::uint64_t number;
    };
    const Case cases[] = {
        {"0", 0, 0},
        {"1734274800123", 1734274800123, 1734274800123},
        {"-5", -5, static_cast<std::uint64_t>(-5)},
        {"18446744073709551615", -1, 18446744073709551615ULL},
        {"1.5e12", 1500000000000, 1500000000000},
        {"12.9", 12, 12},
        {"-12.9", -12, static_cast<std::uint64_t>(-12)},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const auto value = json::parse(testCase.text);
        EXPECT_EQ(readTimestamp(value), testCase.timestamp);
        EXPECT_EQ(readNumber(value), testCase.number);
    }
}

TEST(JsonValueReaders, FloatsBeyondSixtyFourBitsAreNoTimestamp)
{
    EXPECT_EQ(readTimestamp(json(1e30)).error(), L"json value is not a timestamp: 1e+30");
    EXPECT_FALSE(readNumber(json(-1e30)));
}

TEST(GetField, MissingAndMistypedFieldsAreNamed)
{
    const auto object = json::parse(R"({"username": "ann", "date": "soon", "count": 3})");
    EXPECT_EQ(getField<std::wstring>(object, "username"), L"ann");
    EXPECT_EQ(getField<std::wstring>(object, "Username").error(),
              L"Error when getting field Username: Unable to find Username");
    EXPECT_EQ(getField<std::int64_t>(object, "date").error(),
              L"Error when getting field date: json value is not a timestamp: \"soon\"");
    EXPECT_EQ(getField<std::uint64_t>(object, "count"), 3U);
    EXPECT_EQ(getField<std::wstring>(json::array({1}), "username").error(),
              L"Error when getting field username: Unable to find username");
}

TEST(GetField, OptionalFieldsAreEmptyOnlyWhenAbsent)
{
    const auto object = json::parse(R"({"present": "x", "null": null})");
    using Optional = FieldResult<std::optional<std::wstring>>;
    EXPECT_EQ(getOptionalField<std::wstring>(object, "absent"), Optional(std::nullopt));
    EXPECT_EQ(getOptionalField<std::wstring>(object, "present"), Optional(L"x"));
    EXPECT_EQ(getOptionalField<std::wstring>(object, "null").error(),
              L"Error when getting field null: json value is not a string: null");
    EXPECT_EQ(getOptionalField<std::wstring>(json("text"), "present"), Optional(std::nullopt));
}

TEST(GetField, SeveralFieldsReportOnlyTheFirstFailure)
{
    const auto object = json::parse(R"({"a": "x", "b": 2, "c": 3})");
    const auto all = getFields<std::wstring, std::int64_t, std::uint64_t>(object, "a", "b", "c");
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, std::make_tuple(std::wstring(L"x"), std::int64_t{2}, std::uint64_t{3}));
    EXPECT_EQ((getFields<std::int64_t, std::wstring>(object, "a", "missing").error()),
              L"Error when getting field a: json value is not a timestamp: \"x\"");
    EXPECT_EQ((getFields<std::wstring, std::wstring, std::wstring>(object, "a", "b", "missing").error()),
              L"Error when getting field b: json value is not a string: 2");
}

TEST(GetField, ListsIterateAsTheJsonLibraryDoes)
{
    struct Case {
        const char* text;
        FieldResult<std::vector<std::wstring>> expected;
    };
    const Case cases[] = {
        {R"({"l": ["a", "b"]})", std::vector<std::wstring>{L"a", L"b"}},
        {R"({"l": {"y": "b", "x": "a"}})", std::vector<std::wstring>{L"a", L"b"}},
        {R"({"l": null})", std::vector<std::wstring>{}},
        {R"({"l": "alone"})", std::vector<std::wstring>{L"alone"}},
        {R"({"l": ["a", 1, "b", false]})",
         tl::unexpected(std::wstring(L"Error when getting field l: json value is not a string: 1 && "
                                     L"json value is not a string: false"))},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(getField<std::vector<std::wstring>>(json::parse(testCase.text), "l"), testCase.expected);
    }
}

} // namespace
