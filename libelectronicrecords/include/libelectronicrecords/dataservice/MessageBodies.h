#pragma once
// The JSON replies of the Data Service read into typed values: login tokens, the server's
// public key and the user named by the claims of an access token.

#include "libelectronicrecords/JsonFieldAccess.h"
#include "libelectronicrecords/ServiceError.h"
#include "libelectronicrecords/User.h"

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Vostra::LibElectronicRecords {

// The content of a token reply (login and refresh).
struct LoginTokens {
    std::string accessToken;
    std::uint64_t expires = 0; // lifetime of the access token in seconds
    std::string refreshToken;
    std::string tokenType; // kept, never used
};

// The longest token lifetime accepted from a token reply.
constexpr std::uint64_t maximumTokenLifetimeSeconds = 366ull * 24 * 60 * 60;

// "accessToken", "expires", "refreshToken" and "tokenType", in this order; a missing or
// mistyped field, or an "expires" that is negative or longer than the maximum, gives
// InvalidReply with the field's text.
tl::expected<LoginTokens, GenericError> readLoginTokens(const nlohmann::json& reply);

// The "publicKey" text of the public-key reply; InvalidReply when it is missing or no string.
tl::expected<std::string, GenericError> readPublicKey(const nlohmann::json& reply);

// The user of the claims "sub", "name", "permissions" and "role"; InvalidReply for a missing
// or mistyped claim, InvalidPermissionName for unknown permission names (all of them joined).
tl::expected<User, GenericError> readUser(const nlohmann::json& claims);

// An array of strings, or one string as a list of one.
FieldResult<std::vector<std::wstring>> readStringList(const nlohmann::json& value);

// A list of texts read with readStringList when it is a field.
struct StringList {
    std::vector<std::wstring> texts;
};
template <> struct JsonReader<StringList> {
    static FieldResult<StringList> read(const nlohmann::json& value)
    {
        return readStringList(value).map([](std::vector<std::wstring> texts) { return StringList{std::move(texts)}; });
    }
};

// When the tokens are refreshed: nine tenths of their lifetime, and at least one second.
std::chrono::milliseconds refreshDelay(const LoginTokens& tokens);

} // namespace Vostra::LibElectronicRecords
