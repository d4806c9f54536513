#include "libutils/BoundedJson.h"

namespace Vostra::LibUtils {

std::optional<std::size_t> firstTooDeepJson(std::string_view text, std::size_t limit)
{
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return at;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

nlohmann::json parseBoundedJson(std::string_view text)
{
    // Up to the parser's first fault the text is valid JSON, where this scan sees the levels
    // exactly as the parser does; past it the parser refuses the text anyway.
    if (const auto tooDeep = firstTooDeepJson(text)) {
        throw nlohmann::json::parse_error::create(101, *tooDeep + 1, "nesting too deep", nullptr);
    }
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
}

} // namespace Vostra::LibUtils
