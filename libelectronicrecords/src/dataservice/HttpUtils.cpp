/*
 * Sends HTTP requests and turns the replies into service tasks whose failures are error values.
 * sendRequest passes each completed exchange through validateResponse, so its callers receive a
 * response only for status 200. Bodies are then read with extractString or extractJson, and
 * validateResponse uses the same path to read the server's error details. Exceptions from the HTTP
 * client are converted in one continuation, which both the sending and the body reading must
 * attach.
 */
#include "libelectronicrecords/dataservice/HttpUtils.h"

#include "libelectronicrecords/JsonFieldAccess.h"
#include "libutils/BoundedJson.h"
#include "libutils/TextConversion.h"

namespace Vostra::LibElectronicRecords::Impl::HttpUtils {
namespace {

using web::http::http_response;

template <class T> ServiceTask<T> completedError(std::wstring message)
{
    return ServiceTask<T>(tl::unexpected(GenericError(std::move(message))));
}

// Text of a library's exception; bytes that are no UTF-8 are not worth failing over.
std::wstring exceptionText(const std::exception& exception)
{
    try {
        return LibUtils::utf8ToWide(exception.what());
    } catch (const std::exception&) {
        return L"(exception text is not UTF-8)";
    }
}

// The continuation on the send task and on the task that reads the body: the one place where
// the HTTP client's exceptions (a failed exchange; a body shorter than its length, a broken
// chunked encoding, a content type that is not text) become error values.
template <class T> auto exceptionToUnexpected()
{
    // Taking the task and not its value makes this continuation run after a failure too; get then
    // rethrows the stored exception. A cancelled task also throws from get and so becomes an error
    // value.
    return [](pplx::task<T> ended) -> tl::expected<T, GenericError> {
        try {
            return ended.get();
        } catch (const std::exception& exception) {
            return tl::unexpected(GenericError(ErrorCodes::RequestFailed, exceptionText(exception)));
        } catch (...) {
            return tl::unexpected(GenericError(L"Unknown exception caught"));
        }
    };
}

// The reason phrase as UTF-8 when it is, else as Latin-1 (each byte its own character).
std::wstring reasonText(const std::string& bytes)
{
    try {
        return LibUtils::utf8ToWide(bytes);
    } catch (const std::exception&) {
        std::wstring text;
        for (const char c : bytes) {
            // The step through unsigned char keeps byte 0xE9 as U+00E9; widening a signed char
            // directly would give a negative value.
            text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
        }
        return text;
    }
}


// Bytes widened one by one; on this platform the library's strings are the bytes themselves.
utility::string_t headerValue(const std::string& value)
{
    return utility::string_t(value.begin(), value.end());
}

} // namespace

ServiceTask<http_response> sendRequest(web::http::client::http_client& client, const std::wstring& method,
                                       const std::wstring& uri, const boost::optional<std::string>& body,
                                       const boost::optional<Headers>& headers,
                                       const pplx::cancellation_token& cancellation)
{
    web::http::http_request request(utility::conversions::to_string_t(LibUtils::wideToUtf8(method)));
    request.set_request_uri(utility::conversions::to_string_t(LibUtils::wideToUtf8(uri)));
    if (body) {
        request.set_body(*body, "text/plain; charset=utf-8");
        // The default is skipped when the caller supplies a content type under exactly this
        // spelling; the lookup in `headers` uses that map's own key comparison.
        if (!headers || headers->count("Content-Type") == 0) {
            request.headers().add(web::http::header_names::content_type, "text/plain");
        }
    }
    if (headers) {
        for (const auto& [name, value] : *headers) {
            // Assignment replaces a header that is already set, so the caller's Content-Type wins
            // over the one set with the body.
            request.headers()[utility::conversions::to_string_t(name)] = headerValue(value);
        }
    }
    // Exceptions must become error values before validation is chained, since validateResponse
    // expects a response that arrived. Its own errors then travel the same way as a failed
    // exchange.
    return ServiceTask<http_response>(client.request(request, cancellation).then(exceptionToUnexpected<http_response>()))
        .and_then_with_expectedtask(validateResponse);
}

ServiceTask<http_response> validateResponse(const http_response& response)
{
    const auto status = response.status_code();
    // Other success codes are not accepted: a 204 reaches the generic http error at the end.
    if (status == web::http::status_codes::OK) {
        return ServiceTask<http_response>(tl::expected<http_response, GenericError>(response));
    }
    // For these statuses the body is expected to be a JSON description of the error. If it cannot
    // be read or parsed, that failure is reported in its place, so the result is an error either
    // way.
    if (status == web::http::status_codes::BadRequest || status == web::http::status_codes::Unauthorized ||
        status == web::http::status_codes::InternalError) {
        return extractJson(response).and_then_with_expectedtask(
            [](const nlohmann::json& body) { return completedError<http_response>(errorResponseText(body)); });
    }
    return completedError<http_response>(
        L"http error : \n\tcode = " + std::to_wstring(status) + L"\n\treason = " +
        reasonText(utility::conversions::to_utf8string(response.reason_phrase())));
}

ServiceTask<std::string> extractString(const http_response& response)
{
    return ServiceTask<std::string>(
        response.extract_utf8string(false).then(exceptionToUnexpected<std::string>()));
}

ServiceTask<nlohmann::json> extractJson(const http_response& response)
{
    return extractString(response).and_then_with_expectedtask([](const std::string& text) {
        // Depth is tested before parsing, so a reply nested too deep gets its own message and
        // never reaches the parser.
        if (LibUtils::firstTooDeepJson(text)) {
            return completedError<nlohmann::json>(L"Could not parse the http response: nesting too deep");
        }
        try {
            return ServiceTask<nlohmann::json>(tl::expected<nlohmann::json, GenericError>(LibUtils::parseBoundedJson(text)));
        } catch (const nlohmann::json::exception& exception) {
            // Malformed JSON, such as an HTML page from a proxy, ends here as an error value with
            // the parser's text.
            return completedError<nlohmann::json>(L"Could not parse the http response: " + exceptionText(exception));
        }
    });
}

std::wstring errorResponseText(const nlohmann::json& body)
{
    // All four fields must be strings, or the reply counts as unparsable.
    auto fields = getFields<std::wstring, std::wstring, std::wstring, std::wstring>(body, "code", "description",
                                                                                    "details", "correlationId");
    if (!fields) {
        // The result is a message in this case too, so the caller still reports an error, one that
        // names the offending field.
        return L"Failed to parse the error response: " + fields.error();
    }
    auto& [code, description, details, correlationId] = *fields;
    return formatErrorResponse({code, description, details, correlationId});
}

std::wstring formatErrorResponse(const ErrorResponse& response)
{
    // The values are inserted without quotes or escaping, so the text is for display and cannot be
    // parsed back as JSON.
    return L"{code: " + response.code + L", description: " + response.description + L", details: " + response.details +
           L", correlationId: " + response.correlationId + L"}";
}

} // namespace Vostra::LibElectronicRecords::Impl::HttpUtils
