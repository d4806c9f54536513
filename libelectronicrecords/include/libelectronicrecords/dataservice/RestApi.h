#pragma once
// The request layer of the Data Service client: one HTTP client on the server's base address
// and the client's request-signing key.

#include "libelectronicrecords/ServiceTasks.h"
#include "libelectronicrecords/dataservice/HttpUtils.h"
#include "libutils/Pimpl.h"

#include <boost/optional.hpp>
#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include <chrono>
#include <string>

namespace Vostra::LibElectronicRecords::Impl {

// How long a request waits for its reply, unless the client is told otherwise.
constexpr std::chrono::milliseconds defaultRequestTimeout = std::chrono::seconds(30);

class RestApi : etl::utils::noncopyable {
public:
    using Headers = HttpUtils::Headers;

    // `baseAddress`: an absolute http or https address (certificates are validated);
    // throws when the HTTP client refuses it. `signingKey`: the PEM text of the RSA private
    // key that signs request bodies, empty when none is installed. The key is never logged.
    // A request whose reply has not come after `timeout` fails as a failed exchange.
    RestApi(const std::string& baseAddress, std::string signingKey,
            std::chrono::milliseconds timeout = defaultRequestTimeout);
    ~RestApi();

    // Sends a request to "/" + `path` and reads the reply body as JSON or as text. With
    // `sign`, the body (which must be present) gets the header "X-Signature"; when it cannot
    // be signed, nothing is sent and the task holds "unable to sign payload hash : " + cause.
    // Every failure ends as an error value; a request other than a GET is sent at most once.
    ServiceTask<nlohmann::json> requestJson(const std::string& path, const std::wstring& method,
                                            const boost::optional<std::string>& body,
                                            const boost::optional<Headers>& headers, bool sign) const;
    ServiceTask<std::string> requestText(const std::string& path, const std::wstring& method,
                                         const boost::optional<std::string>& body,
                                         const boost::optional<Headers>& headers, bool sign) const;

    // Ends every request under way as a failed exchange, and every later one at once: for
    // the client's destruction.
    void cancelPending();

    // The Base64 signature of `body` with the signing key.
    tl::expected<std::string, GenericError> signPayload(const std::string& body) const;

private:
    ServiceTask<web::http::http_response> send(web::http::client::http_client& client, const std::string& path,
                                               const std::wstring& method,
                                               const boost::optional<std::string>& body,
                                               boost::optional<Headers> headers, bool sign) const;

    struct Impl;
    etl::utils::pimpl<Impl> m_impl;
};

} // namespace Vostra::LibElectronicRecords::Impl
