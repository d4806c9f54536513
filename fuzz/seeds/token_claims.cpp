// Seeds of the token-claims reader: tokens of a header, claims and a signature as the
// Data Service issues them, with and without padding, and broken forms.

#include "SeedFolder.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

#include <nlohmann/json.hpp>

namespace {

std::string base64Url(const std::string& bytes)
{
    std::string text;
    CryptoPP::StringSource(bytes, true, new CryptoPP::Base64URLEncoder(new CryptoPP::StringSink(text), false));
    return text;
}

std::string token(const nlohmann::json& claims, const std::string& signature)
{
    const nlohmann::json header = {{"alg", "RS256"}, {"typ", "JWT"}};
    return base64Url(header.dump()) + "." + base64Url(claims.dump()) + "." + base64Url(signature);
}

} // namespace

VEXOR_FUZZ_SEEDS(token_claims)
{
    const nlohmann::json claims = {{"sub", "lab"}, {"iat", 1700000000}, {"exp", 1700000300},
                                   {"permissions", {"Validate Experiment", "Invalidate Experiment"}}};
    seeds.add("token", token(claims, std::string(32, '\x5a')));
    seeds.add("short-lived", token({{"exp", 1.7e9}, {"iat", 1.7e9}}, "s"));
    seeds.add("padded", token(claims, "sig") + "==");
    seeds.add("array-claims", token(nlohmann::json::array({1, 2}), "sig"));
    seeds.add("two-parts", base64Url("{}") + "." + base64Url("{}"));
}
