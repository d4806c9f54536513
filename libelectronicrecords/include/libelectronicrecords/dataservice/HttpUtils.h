#pragma once
// One HTTP exchange with the Data Service and the handling of its reply: every failure of the
// exchange and every status other than 200 becomes a service error.

#include "libelectronicrecords/ServiceTasks.h"

#include <boost/optional.hpp>
// cpprest's U() macro would clash with templates of other libraries (GoogleTest among them).
#ifndef _TURN_OFF_PLATFORM_STRING
#define _TURN_OFF_PLATFORM_STRING
#endif
#include <cpprest/http_client.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace Vostra::LibElectronicRecords::Impl::HttpUtils {

using Headers = std::map<std::string, std::string>;

// The server's JSON error body.
struct ErrorResponse {
    std::wstring code;
    std::wstring description;
    std::wstring details;
    std::wstring correlationId;
};

// Sends `method` to `uri` (relative to the client's base address). A body goes out as UTF-8
// text with its length; its Content-Type is "text/plain; charset=utf-8" plus "text/plain"
// unless `headers` name a Content-Type of their own. Every header replaces one of the same
// name. A failed exchange gives code 15 with the exception's text (0 "Unknown exception
// caught" for anything else); a reply passes through validateResponse. Cancelling
// `cancellation` ends a request under way as a failed exchange.
ServiceTask<web::http::http_response>
sendRequest(web::http::client::http_client& client, const std::wstring& method, const std::wstring& uri,
            const boost::optional<std::string>& body, const boost::optional<Headers>& headers,
            const pplx::cancellation_token& cancellation = pplx::cancellation_token::none());

// 200 passes; 400, 401 and 500 give code 0 with the text of the JSON error body; any other
// status gives code 0 "http error : \n\tcode = <status>\n\treason = <reason phrase>", the
// reason phrase read as UTF-8, or as Latin-1 when it is not UTF-8.
ServiceTask<web::http::http_response> validateResponse(const web::http::http_response& response);

// The body as JSON; code 0 "Could not parse the http response: " + the parser's text otherwise,
// or + "nesting too deep" for a text that nests deeper than LibUtils::largestJsonNesting (not parsed).
ServiceTask<nlohmann::json> extractJson(const web::http::http_response& response);

// The body as UTF-8 text (a reply without Content-Type gives an empty text). A body that
// cannot be read (shorter than its Content-Length, a false chunked encoding, a Content-Type
// that is not textual) gives code 15 with the HTTP library's text.
ServiceTask<std::string> extractString(const web::http::http_response& response);

// "{code: ..., description: ..., details: ..., correlationId: ...}", or
// "Failed to parse the error response: " + the text of the first field that cannot be read.
std::wstring errorResponseText(const nlohmann::json& body);
std::wstring formatErrorResponse(const ErrorResponse& response);

} // namespace Vostra::LibElectronicRecords::Impl::HttpUtils
