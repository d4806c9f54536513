#pragma once
// Reading typed values out of parsed JSON, with readable wide error texts that say which
// field failed and why.

#include "libelectronicrecords/ResultLists.h"

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Vostra::LibElectronicRecords {

template <class T> using FieldResult = tl::expected<T, std::wstring>;

// A JSON string, converted to wide text.
FieldResult<std::wstring> readWideString(const nlohmann::json& value);
// A JSON string, left in UTF-8.
FieldResult<std::string> readUtf8String(const nlohmann::json& value);
// Any JSON number, as milliseconds since 1970 (a float is truncated toward zero).
FieldResult<std::int64_t> readTimestamp(const nlohmann::json& value);
// Any JSON number, as an unsigned 64-bit value (a float is truncated toward zero).
FieldResult<std::uint64_t> readNumber(const nlohmann::json& value);

// The reader of a value type; specialise it for the records read with getField.
template <class T> struct JsonReader;

template <> struct JsonReader<std::wstring> {
    static FieldResult<std::wstring> read(const nlohmann::json& value) { return readWideString(value); }
};
template <> struct JsonReader<std::string> {
    static FieldResult<std::string> read(const nlohmann::json& value) { return readUtf8String(value); }
};
template <> struct JsonReader<std::int64_t> {
    static FieldResult<std::int64_t> read(const nlohmann::json& value) { return readTimestamp(value); }
};
template <> struct JsonReader<std::uint64_t> {
    static FieldResult<std::uint64_t> read(const nlohmann::json& value) { return readNumber(value); }
};

// A list: every element as the JSON library iterates the value (array elements, object
// member values in key order, nothing for null, a single other value once); the failed
// elements' texts are joined.
template <class T> struct JsonReader<std::vector<T>> {
    static FieldResult<std::vector<T>> read(const nlohmann::json& value)
    {
        std::vector<FieldResult<T>> elements;
        for (const auto& element : value) {
            elements.push_back(JsonReader<T>::read(element));
        }
        return collectResults(std::move(elements));
    }
};

namespace Detail {
// The member `key` of `value`, or null when `value` is not an object or lacks it.
const nlohmann::json* findField(const nlohmann::json& value, const std::string& key);
std::wstring missingFieldText(const std::string& key);
std::wstring fieldErrorText(const std::string& key, const std::wstring& cause);
} // namespace Detail

template <class T> FieldResult<T> getField(const nlohmann::json& value, const std::string& key)
{
    const nlohmann::json* field = Detail::findField(value, key);
    if (field == nullptr) {
        return tl::unexpected(Detail::fieldErrorText(key, Detail::missingFieldText(key)));
    }
    return JsonReader<T>::read(*field).map_error(
        [&key](const std::wstring& cause) { return Detail::fieldErrorText(key, cause); });
}

// Like getField, but an absent key gives an empty optional. A present key is read,
// whatever its value (null included).
template <class T> FieldResult<std::optional<T>> getOptionalField(const nlohmann::json& value, const std::string& key)
{
    if (Detail::findField(value, key) == nullptr) {
        return std::optional<T>();
    }
    return getField<T>(value, key).map([](T read) { return std::optional<T>(std::move(read)); });
}

namespace Detail {
template <class Tuple, class T, class... Rest, class Key, class... Keys>
FieldResult<Tuple> readFieldsInto(Tuple read, const nlohmann::json& value, const Key& key, const Keys&... keys)
{
    auto field = getField<T>(value, key);
    if (!field) {
        return tl::unexpected(std::move(field.error()));
    }
    std::get<std::tuple_size_v<Tuple> - sizeof...(Rest) - 1>(read) = std::move(*field);
    if constexpr (sizeof...(Rest) == 0) {
        return read;
    } else {
        return readFieldsInto<Tuple, Rest...>(std::move(read), value, keys...);
    }
}
} // namespace Detail

// Several fields of one object, read left to right; the first failure is returned.
template <class... T, class... Keys>
FieldResult<std::tuple<T...>> getFields(const nlohmann::json& value, const Keys&... keys)
{
    static_assert(sizeof...(T) == sizeof...(Keys) && sizeof...(T) > 0, "one key per field");
    return Detail::readFieldsInto<std::tuple<T...>, T...>(std::tuple<T...>(), value, std::string(keys)...);
}

} // namespace Vostra::LibElectronicRecords
