// Data Service replies: validated, and their bodies read as JSON (with the error body's
// text) and as text, as the client reads every reply.
//
// Input: the status code on the first line, the reason phrase on the second, the
// Content-Type on the third (an empty line: none), the body after it.

#include "FuzzCheck.h"

#include "libelectronicrecords/dataservice/HttpUtils.h"

#include <pplx/pplx.h>

#include <stdexcept>

using namespace Vostra::LibElectronicRecords;
using namespace Vostra::LibElectronicRecords::Impl::HttpUtils;
using Vostra::Fuzz::require;

namespace {

struct Reply {
    web::http::status_code status = 0;
    std::string reason;
    std::string contentType;
    std::string body;
};

// The next line of `text` from `position`, which moves past it.
std::string nextLine(const std::string& text, std::size_t& position)
{
    const std::size_t end = std::min(text.find('\n', position), text.size());
    std::string line = text.substr(position, end - position);
    position = std::min(end + 1, text.size());
    return line;
}

Reply parseReply(const std::string& text)
{
    std::size_t position = 0;
    Reply reply;
    unsigned long status = 0;
    try {
        status = std::stoul(nextLine(text, position));
    } catch (const std::logic_error&) {
        status = 200;
    }
    reply.status = static_cast<web::http::status_code>(std::min(status, 999UL));
    reply.reason = nextLine(text, position);
    reply.contentType = nextLine(text, position);
    reply.body = text.substr(position);
    return reply;
}

web::http::http_response responseOf(const Reply& reply)
{
    web::http::http_response response(reply.status);
    response.set_reason_phrase(reply.reason);
    response.set_body(reply.body, reply.contentType.empty() ? "text/plain" : reply.contentType);
    if (reply.contentType.empty()) {
        response.headers().remove(web::http::header_names::content_type);
    }
    return response;
}

// Runs every task where it is scheduled: the reading of one reply stays on the fuzzer's thread
// (faster, repeatable, and its memory is freed before the fuzzer looks for leaks).
class InlineScheduler final : public pplx::scheduler_interface {
public:
    void schedule(pplx::TaskProc_t procedure, void* parameter) override { procedure(parameter); }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pplx::set_ambient_scheduler(std::make_shared<InlineScheduler>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Reply reply = parseReply(Vostra::Fuzz::inputText(data, size));
    const web::http::http_response response = responseOf(reply);

    {
        const auto validated = validateResponse(response).get();
        require(validated.has_value() == (reply.status == web::http::status_codes::OK),
                "only a reply of status 200 is valid");
        // A body that cannot be read is a failed request (code 15); any other refusal is code 0.
        require(validated || validated.error().code == ErrorCodes::Generic ||
                    validated.error().code == ErrorCodes::RequestFailed,
                "a refused reply gives code 0, or 15 for a body that cannot be read");
    }
    if (const auto json = extractJson(response).get()) {
        require(!errorResponseText(*json).empty(), "an error body has a text");
    }
    extractString(response).get();
    return 0;
}
