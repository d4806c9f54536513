#include "libelectronicrecords/dataservice/TokenClaims.h"

#include "libelectronicrecords/dataservice/Base64.h"
#include "libutils/BoundedJson.h"

#include <stdexcept>

namespace Vostra::LibElectronicRecords::Impl {
namespace {

nlohmann::json jsonObject(const std::string& part)
{
    nlohmann::json value = LibUtils::parseBoundedJson(decodeBase64Url(part));
    if (!value.is_object()) {
        throw std::runtime_error("invalid token supplied: a part is not a JSON object");
    }
    return value;
}

} // namespace

nlohmann::json decodeTokenClaims(const std::string& accessToken)
{
    const auto firstDot = accessToken.find('.');
    const auto secondDot = firstDot == std::string::npos ? std::string::npos : accessToken.find('.', firstDot + 1);
    if (secondDot == std::string::npos) {
        throw std::runtime_error("invalid token supplied");
    }
    jsonObject(accessToken.substr(0, firstDot));
    nlohmann::json claims = jsonObject(accessToken.substr(firstDot + 1, secondDot - firstDot - 1));
    decodeBase64Url(accessToken.substr(secondDot + 1));
    return claims;
}

} // namespace Vostra::LibElectronicRecords::Impl
