#pragma once
// The one JSON parse of the project: every JSON text read from outside goes through it, so that
// no value it gives nests deeper than the copies, dumps and conversions of the JSON library can
// recurse on any thread's stack.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

namespace Vostra::LibUtils {

// The deepest nesting of arrays and objects a JSON text may have.
constexpr std::size_t largestJsonNesting = 256;

// The offset of the first '[' or '{' (outside strings) that opens a level deeper than `limit`;
// empty when the text nests no deeper. Linear, with no recursion.
std::optional<std::size_t> firstTooDeepJson(std::string_view text, std::size_t limit = largestJsonNesting);

// The text as one JSON document: no comments, only white space after it. A text nesting deeper
// than largestJsonNesting throws nlohmann::json::parse_error "nesting too deep" before it is
// parsed; any other fault throws the JSON library's parse error.
nlohmann::json parseBoundedJson(std::string_view text);

} // namespace Vostra::LibUtils
