// The one JSON parse: texts nesting deeper than the bound are refused before parsing, wherever
// their brackets stand; brackets inside strings are text.

#include "libutils/BoundedJson.h"
#include "testsupport/DeepNesting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Vostra::LibUtils;
using Vostra::TestSupport::deepJsonArray;

TEST(BoundedJson, TheScanCountsOnlyBracketsOutsideStrings)
{
    struct Case {
        std::string text;
        std::size_t limit;
        std::optional<std::size_t> tooDeep;
    };
    const Case cases[] = {
        {"[[1]]", 2, std::nullopt},
        {"[[[1]]]", 2, 2},
        {"{\"a\":{\"b\":[]}}", 2, 10},
        {"[\"[[[[\"]", 1, std::nullopt},
        // An escaped quote does not end the string; an escaped backslash does not escape it.
        {"[\"\\\"[[\"]", 1, std::nullopt},
        {"[\"\\\\\",[[1]]]", 2, 7},
        // Closing brackets never take the count below zero.
        {"]]]][[1]]", 2, std::nullopt},
        {"[1],[2],[[3]]", 1, 9},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(firstTooDeepJson(testCase.text, testCase.limit), testCase.tooDeep) << testCase.text;
    }
}

TEST(BoundedJson, TheParseTakesTheBoundAndRefusesOneLevelMore)
{
    const auto deepest = parseBoundedJson(deepJsonArray(largestJsonNesting));
    EXPECT_EQ(deepest.dump(), deepJsonArray(largestJsonNesting));
    for (const std::size_t levels : {largestJsonNesting + 1, std::size_t{100000}}) {
        try {
            parseBoundedJson("{\"key\": " + deepJsonArray(levels) + "}");
            ADD_FAILURE() << levels << " levels parsed";
        } catch (const nlohmann::json::parse_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "[json.exception.parse_error.101] parse error at byte " + std::to_string(largestJsonNesting + 8) +
                          ": nesting too deep");
        }
    }
    EXPECT_THROW(parseBoundedJson("[1] // comment"), nlohmann::json::parse_error);
    EXPECT_THROW(parseBoundedJson("[1] [2]"), nlohmann::json::parse_error);
}
