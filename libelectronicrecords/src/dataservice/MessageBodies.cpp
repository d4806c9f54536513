/*
 * Interprets the JSON replies of the Data Service: login tokens, the public key and the user
 * described by token claims. Each reader fetches its fields together, reports a missing or
 * mistyped one as InvalidReply, and then applies the checks that types alone cannot express. The
 * token lifetime accepted here later determines when refreshDelay asks for new tokens.
 */
#include "libelectronicrecords/dataservice/MessageBodies.h"

#include "libelectronicrecords/PermissionNames.h"
#include "libelectronicrecords/ResultLists.h"
#include "libutils/TextConversion.h"

#include <algorithm>

namespace Vostra::LibElectronicRecords {
namespace {

tl::unexpected<GenericError> invalidReply(std::wstring text)
{
    return tl::unexpected(GenericError(ErrorCodes::InvalidReply, std::move(text)));
}

// A lifetime that is negative (a fraction too) or beyond the maximum.
bool isOutOfRange(const nlohmann::json& expires)
{
    // Unsigned values are handled first because they also count as integers, and a large one read
    // as signed could appear negative.
    if (expires.is_number_unsigned()) {
        return expires.get<std::uint64_t>() > maximumTokenLifetimeSeconds;
    }
    if (expires.is_number_integer()) {
        // The sign is tested before the cast, which would turn -1 into a huge positive number.
        return expires.get<std::int64_t>() < 0 ||
               static_cast<std::uint64_t>(expires.get<std::int64_t>()) > maximumTokenLifetimeSeconds;
    }
    const double seconds = expires.get<double>();
    // The limit is exclusive at maximum + 1, since fractions are truncated: with a maximum of 100,
    // 100.9 would pass as 100 and 101.0 would fail. Negating the whole condition also rejects NaN.
    return !(seconds >= 0.0 && seconds < static_cast<double>(maximumTokenLifetimeSeconds + 1));
}

} // namespace

tl::expected<LoginTokens, GenericError> readLoginTokens(const nlohmann::json& reply)
{
    auto fields = getFields<std::string, std::uint64_t, std::string, std::string>(reply, "accessToken", "expires",
                                                                                  "refreshToken", "tokenType");
    if (!fields) {
        return invalidReply(std::move(fields.error()));
    }
    // The original JSON value is examined, not the converted one, because readNumber turns -0.5
    // into 0 and hides the sign. at cannot throw here, as getFields has already found the key.
    const nlohmann::json& expires = reply.at("expires");
    if (isOutOfRange(expires)) {
        return invalidReply(L"Error when getting field expires: the token lifetime is out of range: " +
                            LibUtils::utf8ToWide(expires.dump()));
    }
    auto& [accessToken, lifetime, refreshToken, tokenType] = *fields;
    return LoginTokens{std::move(accessToken), lifetime, std::move(refreshToken), std::move(tokenType)};
}

tl::expected<std::string, GenericError> readPublicKey(const nlohmann::json& reply)
{
    auto key = getField<std::string>(reply, "publicKey");
    if (!key) {
        return invalidReply(std::move(key.error()));
    }
    return std::move(*key);
}

tl::expected<User, GenericError> readUser(const nlohmann::json& claims)
{
    auto fields =
        getFields<std::wstring, std::wstring, StringList, std::wstring>(claims, "sub", "name", "permissions", "role");
    if (!fields) {
        return invalidReply(std::move(fields.error()));
    }
    auto& [username, fullName, permissionTexts, role] = *fields;
    // Each name is parsed before the results are combined, so an unknown one does not stop the
    // rest from being examined.
    std::vector<tl::expected<Permission, GenericError>> parsed;
    for (const auto& text : permissionTexts.texts) {
        parsed.push_back(parsePermission(text));
    }
    auto permissions = collectResults(std::move(parsed));
    if (!permissions) {
        // The error is passed on unchanged, keeping parsePermission's InvalidPermissionName apart
        // from InvalidReply. No user is built with a partial set of permissions.
        return tl::unexpected(std::move(permissions.error()));
    }
    return User{std::move(username), std::move(fullName), std::move(*permissions), std::move(role)};
}

FieldResult<std::vector<std::wstring>> readStringList(const nlohmann::json& value)
{
    if (!value.is_array()) {
        // A lone string counts as a list of one, so "Run Experiment" and ["Run Experiment"] read
        // the same. Any other non-array value fails as not being a string.
        return readWideString(value).map([](std::wstring text) { return std::vector<std::wstring>{std::move(text)}; });
    }
    std::vector<FieldResult<std::wstring>> texts;
    for (const auto& element : value) {
        texts.push_back(readWideString(element));
    }
    return collectResults(std::move(texts));
}

std::chrono::milliseconds refreshDelay(const LoginTokens& tokens)
{
    // Seconds times 900 is nine tenths of the lifetime in milliseconds: 3600 gives 3240000, or 54
    // minutes, which leaves the last tenth for the refresh.
    const std::chrono::milliseconds nineTenths(tokens.expires * 900);
    // The floor of one second applies to lifetimes of 0 and 1 and prevents refreshing in a tight
    // loop.
    return std::max(nineTenths, std::chrono::milliseconds(1000));
}

} // namespace Vostra::LibElectronicRecords
