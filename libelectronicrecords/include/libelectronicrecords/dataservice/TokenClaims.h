#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace Vostra::LibElectronicRecords::Impl {

// The claims of an access token in compact form (header, payload and signature, three
// Base64url parts joined by "."): the payload parsed as a JSON object. The signature and the
// expiry are not checked; the claims are taken as the server sent them. Throws
// std::runtime_error "invalid token supplied" when the token has fewer than three parts, and
// the decoding or JSON errors of a part that cannot be read.
nlohmann::json decodeTokenClaims(const std::string& accessToken);

} // namespace Vostra::LibElectronicRecords::Impl
