#pragma once
// Building blocks of the all-or-nothing JSON file readers. Every reader gives a
// boost::optional that is empty when its part of the document cannot be read; a scalar member
// of the wrong JSON kind throws the JSON library's type error, which the file's top-level
// reader turns into an empty result.

#include <boost/optional.hpp>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

// Parses a whole document: no comments, only white space after it; throws the JSON library's
// parse error otherwise, and std::length_error for a text longer than maximumJsonTextSize.
nlohmann::json parseJsonDocument(const std::string& text);

// Pretty-printed with `indent` spaces per level, non-ASCII characters as they are.
std::string dumpJsonDocument(const nlohmann::json& document, int indent);

namespace Detail {

// Any JSON number as std::size_t: an integer as the library converts it (a negative one taken
// modulo 2^64), a fraction cut toward zero. A floating value whose whole part is beyond the
// 64-bit range throws std::out_of_range instead of an undefined conversion.
std::size_t toSize(const nlohmann::json& value);

template <class T> T readScalar(const nlohmann::json& value)
{
    if constexpr (std::is_same_v<T, std::size_t>) {
        return toSize(value);
    } else {
        static_assert(std::is_same_v<T, double> || std::is_same_v<T, bool> || std::is_same_v<T, std::string>,
                      "a JSON scalar is read as std::size_t, double, bool or std::string");
        return value.get<T>();
    }
}

template <class Reader> using ReadValue = typename std::invoke_result_t<Reader&>::value_type;

template <class Parts, class Readers, std::size_t... I>
bool readInOrder(Parts& parts, Readers& readers, std::index_sequence<I...>)
{
    // && evaluates left to right and stops at the first empty part.
    return (static_cast<bool>(std::get<I>(parts) = std::get<I>(readers)()) && ...);
}

} // namespace Detail

// The member `key` of `value` converted to T; empty when `value` is not an object or lacks it.
template <class T> boost::optional<T> readJsonKey(const nlohmann::json& value, const std::string& key)
{
    if (!value.is_object()) {
        return boost::none;
    }
    const auto member = value.find(key);
    if (member == value.end()) {
        return boost::none;
    }
    return Detail::readScalar<T>(*member);
}

// The member `key` of `value` handed to `nested`, a reader of one JSON value.
template <class NestedReader>
auto readJsonKey(const nlohmann::json& value, const std::string& key, NestedReader&& nested)
    -> decltype(nested(value))
{
    if (!value.is_object()) {
        return boost::none;
    }
    const auto member = value.find(key);
    if (member == value.end()) {
        return boost::none;
    }
    return nested(*member);
}

// Every element of an array through `element`, in order; empty when `value` is not an array or
// any element is empty.
template <class ElementReader>
auto readJsonArray(const nlohmann::json& value, ElementReader&& element)
    -> boost::optional<std::vector<typename decltype(element(value))::value_type>>
{
    using Element = typename decltype(element(value))::value_type;
    if (!value.is_array()) {
        return boost::none;
    }
    std::vector<Element> elements;
    elements.reserve(value.size());
    for (const auto& item : value) {
        auto read = element(item);
        if (!read) {
            return boost::none;
        }
        elements.push_back(std::move(*read));
    }
    return elements;
}

// A reader of one member, bound to its object and name, for combineJsonReaders.
template <class T> auto jsonKey(const nlohmann::json& value, std::string key)
{
    return [&value, key = std::move(key)] { return readJsonKey<T>(value, key); };
}
template <class NestedReader> auto jsonKey(const nlohmann::json& value, std::string key, NestedReader nested)
{
    return [&value, key = std::move(key), nested = std::move(nested)] { return readJsonKey(value, key, nested); };
}

// Calls the readers (callables of no argument giving a boost::optional) in order; the first
// empty result ends the call with an empty result. Otherwise the tuple of all the values.
template <class... Readers>
boost::optional<std::tuple<Detail::ReadValue<Readers>...>> combineJsonReaders(Readers... readers)
{
    static_assert(sizeof...(Readers) >= 2, "combine two readers or more");
    std::tuple<boost::optional<Detail::ReadValue<Readers>>...> parts;
    auto bound = std::make_tuple(std::move(readers)...);
    const auto indexes = std::index_sequence_for<Readers...>{};
    if (!Detail::readInOrder(parts, bound, indexes)) {
        return boost::none;
    }
    return std::apply([](auto&... part) { return std::make_tuple(std::move(*part)...); }, parts);
}

} // namespace Vostra::LibOrvidQt::IO
