#include "io/JsonReaders.h"

#include "liborvidqt/io/JsonTextLimit.h"
#include "libutils/BoundedJson.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace Vostra::LibOrvidQt::IO {

nlohmann::json parseJsonDocument(const std::string& text)
{
    if (text.size() > maximumJsonTextSize) {
        throw std::length_error("JSON text longer than 16 MiB");
    }
    return LibUtils::parseBoundedJson(text);
}

std::string dumpJsonDocument(const nlohmann::json& document, int indent)
{
    return document.dump(indent, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::strict);
}

namespace Detail {

std::size_t toSize(const nlohmann::json& value)
{
    if (!value.is_number_float()) {
        return value.get<std::size_t>();
    }
    const double whole = std::trunc(value.get<double>());
    constexpr double twoTo63 = 9223372036854775808.0;
    if (whole >= 0 && whole < 2 * twoTo63) {
        return static_cast<std::size_t>(whole);
    }
    if (whole < 0 && whole >= -twoTo63) {
        return static_cast<std::size_t>(static_cast<std::int64_t>(whole));
    }
    throw std::out_of_range("number out of the range of an unsigned 64-bit integer: " + value.dump());
}

} // namespace Detail

} // namespace Vostra::LibOrvidQt::IO
