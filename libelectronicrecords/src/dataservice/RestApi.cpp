/*
 * Sends HTTP requests to the Data Service and delivers each reply as JSON or text, or as an error
 * value. requestJson and requestText pick a client with clientFor, let send sign and dispatch the
 * request, extract the body and close the chain with finished. One cancellation source is shared
 * by all requests of a RestApi, so cancelPending reaches every one of them.
 */
#include "libelectronicrecords/dataservice/RestApi.h"

#include "libelectronicrecords/dataservice/RsaHelpers.h"
#include "libutils/Contract.h"
#include "libutils/TextConversion.h"

#include <cpprest/uri_builder.h>

#include <memory>

namespace Vostra::LibElectronicRecords::Impl {

namespace {

using web::http::client::http_client;

// Ends the chain of one exchange: keeps the HTTP client that carries it alive until the
// end, and turns any exception left in the chain into an error value (code 0).
template <class T> ServiceTask<T> finished(ServiceTask<T> exchange, std::shared_ptr<http_client> client)
{
    using Expected = tl::expected<T, GenericError>;
    return ServiceTask<T>(exchange.task().then([client = std::move(client)](pplx::task<Expected> ended) -> Expected {
        try {
            return ended.get();
        } catch (const std::exception& exception) {
            // Each byte is copied into a wide character, which does not require valid UTF-8, so
            // odd text cannot raise a second exception inside this handler.
            const std::string text = exception.what();
            return tl::unexpected(GenericError(L"Request failed: " + std::wstring(text.begin(), text.end())));
        } catch (...) {
            return tl::unexpected(GenericError(L"Unknown exception caught"));
        }
    }));
}

} // namespace

struct RestApi::Impl {
    Impl(const std::string& baseAddress, std::string key, std::chrono::milliseconds timeout)
        : client(std::make_shared<http_client>(web::uri(utility::conversions::to_string_t(baseAddress)),
                                               configWithTimeout(timeout))),
          signingKey(std::move(key))
    {
    }

    static web::http::client::http_client_config configWithTimeout(std::chrono::milliseconds timeout)
    {
        web::http::client::http_client_config config;
        config.set_timeout(timeout);
        return config;
    }

    // The HTTP library sends a request again, unasked, when the server has closed the pooled
    // connection it went out on without a reply. That is harmless for a GET; anything else
    // (a login, a new uid, a checksum registration) goes out on a connection of its own, so
    // that it reaches the server at most once.
    std::shared_ptr<http_client> clientFor(const std::wstring& method) const
    {
        if (method == L"GET") {
            return client;
        }
        // Takes over the address and the configuration, so the timeout applies to these requests
        // as well.
        return std::make_shared<http_client>(client->base_uri(), client->client_config());
    }

    std::shared_ptr<http_client> client;
    const std::string signingKey;
    pplx::cancellation_token_source cancellation;
};

RestApi::RestApi(const std::string& baseAddress, std::string signingKey, std::chrono::milliseconds timeout)
    : m_impl(baseAddress, std::move(signingKey), timeout)
{
}

RestApi::~RestApi() = default;

tl::expected<std::string, GenericError> RestApi::signPayload(const std::string& body) const
{
    // An empty key is accepted at construction; it only stops requests that ask for a signature.
    if (m_impl->signingKey.empty()) {
        return tl::unexpected(GenericError(L"no request signing key is installed"));
    }
    return signWithPrivateKey(m_impl->signingKey, body);
}

void RestApi::cancelPending()
{
    // A cancelled source cannot be reset: requests sent after this call carry a cancelled token
    // too, so the call is final for this object.
    m_impl->cancellation.cancel();
}

ServiceTask<web::http::http_response> RestApi::send(http_client& client, const std::string& path,
                                                    const std::wstring& method,
                                                    const boost::optional<std::string>& body,
                                                    boost::optional<Headers> headers, bool sign) const
{
    if (sign) {
        // The body is what gets signed, so a signed request must have one, even if it is empty
        // text.
        VEXOR_EXPECTS(body.has_value());
        auto signature = signPayload(*body);
        if (!signature) {
            return ServiceTask<web::http::http_response>(
                tl::unexpected(GenericError(L"unable to sign payload hash : " + signature.error().message)));
        }
        if (!headers) {
            headers.emplace();
        }
        // toBase64 breaks its result into lines, and a header value cannot contain line feeds.
        headers->emplace("X-Signature", removeLineFeeds(*signature));
    }
    web::uri_builder address(utility::conversions::to_string_t("/"));
    // Passing false keeps append_path from encoding, because callers have already encoded their
    // segments and %2F would turn into %252F. A path of api/version ends up as /api/version.
    address.append_path(utility::conversions::to_string_t(path), false);
    return HttpUtils::sendRequest(client, method, LibUtils::utf8ToWide(address.to_string()), body, headers,
                                  m_impl->cancellation.get_token());
}

ServiceTask<nlohmann::json> RestApi::requestJson(const std::string& path, const std::wstring& method,
                                                 const boost::optional<std::string>& body,
                                                 const boost::optional<Headers>& headers, bool sign) const
{
    // For anything but a GET this pointer is the sole owner of the client, and send takes only a
    // reference. Handing it to finished as well keeps the client from being destroyed when this
    // function returns with the exchange still running.
    auto client = m_impl->clientFor(method);
    return finished(send(*client, path, method, body, headers, sign).and_then_with_expectedtask(HttpUtils::extractJson),
                    client);
}

ServiceTask<std::string> RestApi::requestText(const std::string& path, const std::wstring& method,
                                              const boost::optional<std::string>& body,
                                              const boost::optional<Headers>& headers, bool sign) const
{
    auto client = m_impl->clientFor(method);
    return finished(
        send(*client, path, method, body, headers, sign).and_then_with_expectedtask(HttpUtils::extractString), client);
}

} // namespace Vostra::LibElectronicRecords::Impl
