#include "libelectronicrecords/dataservice/RestApi.h"

#include "libelectronicrecords/dataservice/RsaHelpers.h"
#include "libutils/Contract.h"
#include "libutils/TextConversion.h"

#include <cpprest/uri_builder.h>

namespace Vostra::LibElectronicRecords::Impl {

struct RestApi::Impl {
    Impl(const std::string& baseAddress, std::string key)
        : client(web::uri(utility::conversions::to_string_t(baseAddress))), signingKey(std::move(key))
    {
    }

    mutable web::http::client::http_client client;
    const std::string signingKey;
};

RestApi::RestApi(const std::string& baseAddress, std::string signingKey) : m_impl(baseAddress, std::move(signingKey)) {}

RestApi::~RestApi() = default;

tl::expected<std::string, GenericError> RestApi::signPayload(const std::string& body) const
{
    if (m_impl->signingKey.empty()) {
        return tl::unexpected(GenericError(L"no request signing key is installed"));
    }
    return signWithPrivateKey(m_impl->signingKey, body);
}

ServiceTask<web::http::http_response> RestApi::send(const std::string& path, const std::wstring& method,
                                                    const boost::optional<std::string>& body,
                                                    boost::optional<Headers> headers, bool sign) const
{
    if (sign) {
        VEXOR_EXPECTS(body.has_value());
        auto signature = signPayload(*body);
        if (!signature) {
            return ServiceTask<web::http::http_response>(
                tl::unexpected(GenericError(L"unable to sign payload hash : " + signature.error().message)));
        }
        if (!headers) {
            headers.emplace();
        }
        headers->emplace("X-Signature", removeLineFeeds(*signature));
    }
    web::uri_builder address(utility::conversions::to_string_t("/"));
    address.append_path(utility::conversions::to_string_t(path), false);
    return HttpUtils::sendRequest(m_impl->client, method, LibUtils::utf8ToWide(address.to_string()), body, headers);
}

ServiceTask<nlohmann::json> RestApi::requestJson(const std::string& path, const std::wstring& method,
                                                 const boost::optional<std::string>& body,
                                                 const boost::optional<Headers>& headers, bool sign) const
{
    return send(path, method, body, headers, sign).and_then_with_expectedtask(HttpUtils::extractJson);
}

ServiceTask<std::string> RestApi::requestText(const std::string& path, const std::wstring& method,
                                              const boost::optional<std::string>& body,
                                              const boost::optional<Headers>& headers, bool sign) const
{
    return send(path, method, body, headers, sign).and_then_with_expectedtask(HttpUtils::extractString);
}

} // namespace Vostra::LibElectronicRecords::Impl
