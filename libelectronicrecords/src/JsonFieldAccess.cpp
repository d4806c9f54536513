/*
 * Turns single JSON values and object fields into typed results, with failures returned as text
 * instead of thrown. The number readers share one conversion to 64 bits and differ in how they
 * interpret those bits. The field helpers at the end separate looking up a key from wording the
 * error, so the typed readers themselves never need to know the key they serve.
 */
#include "libelectronicrecords/JsonFieldAccess.h"

#include "libutils/TextConversion.h"

#include <cmath>
#include <limits>

namespace Vostra::LibElectronicRecords {

namespace {

std::wstring compactText(const nlohmann::json& value)
{
    // The replace handler matters because dump throws by default on strings that are not valid
    // UTF-8, and this text is built while another error is being reported.
    return LibUtils::utf8ToWide(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

tl::unexpected<std::wstring> notA(const wchar_t* kind, const nlohmann::json& value)
{
    return tl::unexpected(std::wstring(L"json value is not a ") + kind + L": " + compactText(value));
}

// A JSON number's 64 bits: signed integers keep their bits, unsigned ones are taken as
// they are, floats are truncated toward zero. A float outside the 64-bit range (or not a
// number) has no such value.
std::optional<std::uint64_t> numberBits(const nlohmann::json& value)
{
    // Unsigned comes first because is_number_integer is also true for unsigned values.
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>();
    }
    if (value.is_number_integer()) {
        // -1 becomes 18446744073709551615 here, and readTimestamp casts it back to -1.
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    }
    if (value.is_number_float()) {
        const double truncated = std::trunc(value.get<double>());
        constexpr double twoTo63 = 9223372036854775808.0;
        // The bounds are checked before the cast because converting a double that does not fit is
        // undefined. 2^64 itself is excluded, and NaN fails both range tests.
        if (truncated >= 0.0 && truncated < 2.0 * twoTo63) {
            return static_cast<std::uint64_t>(truncated);
        }
        if (truncated < 0.0 && truncated >= -twoTo63) {
            // The step through the signed type keeps the conversion defined for negatives: -1.7 is
            // truncated to -1 and then keeps that value's bits.
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(truncated));
        }
    }
    return std::nullopt;
}

} // namespace

FieldResult<std::wstring> readWideString(const nlohmann::json& value)
{
    if (!value.is_string()) {
        return notA(L"string", value);
    }
    return LibUtils::utf8ToWide(value.get_ref<const std::string&>());
}

FieldResult<std::string> readUtf8String(const nlohmann::json& value)
{
    if (!value.is_string()) {
        return notA(L"string", value);
    }
    return value.get<std::string>();
}

FieldResult<std::int64_t> readTimestamp(const nlohmann::json& value)
{
    const auto bits = numberBits(value);
    if (!bits) {
        return notA(L"timestamp", value);
    }
    return static_cast<std::int64_t>(*bits);
}

FieldResult<std::uint64_t> readNumber(const nlohmann::json& value)
{
    const auto bits = numberBits(value);
    if (!bits) {
        return notA(L"number", value);
    }
    return *bits;
}

namespace Detail {

const nlohmann::json* findField(const nlohmann::json& value, const std::string& key)
{
    if (!value.is_object()) {
        return nullptr;
    }
    const auto found = value.find(key);
    // The pointer refers into `value`, so it is usable while that document lives unchanged.
    return found == value.end() ? nullptr : &*found;
}

std::wstring missingFieldText(const std::string& key)
{
    return L"Unable to find " + LibUtils::utf8ToWide(key);
}

std::wstring fieldErrorText(const std::string& key, const std::wstring& cause)
{
    return L"Error when getting field " + LibUtils::utf8ToWide(key) + L": " + cause;
}

} // namespace Detail

} // namespace Vostra::LibElectronicRecords
