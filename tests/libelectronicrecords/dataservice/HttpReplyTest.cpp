#include "datastandin/DataServiceStandIn.h"
#include "datastandin/TestKeys.h"
#include "libelectronicrecords/dataservice/HttpUtils.h"
#include "libelectronicrecords/dataservice/RestApi.h"

#include <gtest/gtest.h>

using namespace Vostra::LibElectronicRecords;
using namespace Vostra::LibElectronicRecords::Impl;
using Vostra::TestSupport::CannedReply;
using Vostra::TestSupport::DataServiceStandIn;
using Vostra::TestSupport::Endpoint;
using Vostra::TestSupport::errorReply;

namespace {

class HttpReplyTest : public ::testing::Test {
protected:
    // Any reply of the stand-in's version endpoint, read as text.
    tl::expected<std::string, GenericError> replyTo(CannedReply reply)
    {
        // Replaces whatever reply was set before, so one test can call this again and again.
        standIn.overrideReply(Endpoint::Version, std::move(reply));
        return api.requestText("api/version", L"GET", boost::none, boost::none, false).get();
    }

    // Has to stay above api, whose initialiser asks it for the address; members are initialised in
    // the order of their declaration.
    DataServiceStandIn standIn;
    RestApi api{standIn.baseAddress(), Vostra::TestSupport::clientKeys().privateKeyPkcs1};
};

} // namespace

TEST_F(HttpReplyTest, GoodRepliesAsJsonOrAsText)
{
    standIn.overrideReply(Endpoint::Version, {200, {}, "application/json", R"({"a": [1, 2]})"});
    const auto json = api.requestJson("api/version", L"GET", boost::none, boost::none, false).get();
    ASSERT_TRUE(json);
    // The inner braces pair a name with a list, which nlohmann::json takes as the object {"a": [1,
    // 2]}.
    EXPECT_EQ(*json, (nlohmann::json{{"a", {1, 2}}}));
    // Read as text, a JSON body comes back unparsed and with its spacing.
    EXPECT_EQ(*replyTo({200, {}, "application/json", R"({"a": [1, 2]})"}), R"({"a": [1, 2]})");
    EXPECT_EQ(*replyTo({200, {}, "text/plain", " 1.0 \n"}), " 1.0 \n");
    // Without a content type the body is not read, and the result is an empty text instead of an
    // error.
    EXPECT_EQ(*replyTo({200, {}, "", "text without content type"}), "");
    // The path was passed without a leading slash, yet exactly one is sent.
    EXPECT_EQ(standIn.requestsTo(Endpoint::Version).back().target, "/api/version");
}

TEST_F(HttpReplyTest, ErrorStatusesGiveTheServiceErrorOrTheStatusAndReason)
{
    struct Case {
        CannedReply reply;
        std::wstring message;
    };
    // Only 200 counts as success here; 201 and 204 are errors too. A JSON error body needs all
    // four fields as strings, though they may be empty. The first bad field is the one reported:
    // with code 42 and details 7 the message names only code. The last case shows that the reason
    // comes from the reply, not from a table of known statuses.
    const Case cases[] = {
        {errorReply(401, "E7", "Bad request", "expired", "12ab"),
         L"{code: E7, description: Bad request, details: expired, correlationId: 12ab}"},
        {errorReply(400, "", "", "", ""), L"{code: , description: , details: , correlationId: }"},
        {{400, {}, "application/json", R"({"code":"E1","description":"d","details":"x"})"},
         L"Failed to parse the error response: Error when getting field correlationId: Unable to find correlationId"},
        {{500, {}, "application/json", R"({"code":42,"description":"d","details":7,"correlationId":"c"})"},
         L"Failed to parse the error response: Error when getting field code: json value is not a string: 42"},
        {{400, {}, "application/json", "[1,2]"},
         L"Failed to parse the error response: Error when getting field code: Unable to find code"},
        {{201, {}, "text/plain", "created"}, L"http error : \n\tcode = 201\n\treason = Created"},
        {{204, {}, "", ""}, L"http error : \n\tcode = 204\n\treason = No Content"},
        {{404, {}, "text/plain", ""}, L"http error : \n\tcode = 404\n\treason = Not Found"},
        {{503, "Resting", "text/plain", "later"}, L"http error : \n\tcode = 503\n\treason = Resting"},
    };
    for (const auto& c : cases) {
        const auto result = replyTo(c.reply);
        ASSERT_FALSE(result) << c.reply.status;
        EXPECT_EQ(result.error().code, ErrorCodes::Generic);
        EXPECT_EQ(result.error().message, c.message);
    }
}

TEST_F(HttpReplyTest, BodiesThatAreNoJson)
{
    const std::wstring prefix = L"Could not parse the http response: ";
    // A 401 body is parsed as a service error even when it is sent as text/plain.
    for (const CannedReply& reply :
         {CannedReply{500, {}, "application/json", ""}, CannedReply{401, {}, "text/plain", "<html>denied</html>"}}) {
        const auto result = replyTo(reply);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, ErrorCodes::Generic);
        EXPECT_EQ(result.error().message.rfind(prefix, 0), 0u);
        // What follows the prefix is the parser's own wording, so only its presence is checked.
        EXPECT_GT(result.error().message.size(), prefix.size());
    }
    // A complete value followed by more text is refused as a whole; the valid start is not used.
    standIn.overrideReply(Endpoint::Version, {200, {}, "application/json", "{\"a\":1} trailing"});
    const auto json = api.requestJson("api/version", L"GET", boost::none, boost::none, false).get();
    ASSERT_FALSE(json);
    EXPECT_EQ(json.error().message.rfind(prefix, 0), 0u);
}

// Builds arrays inside each other, "[[]]" for a depth of 2.
std::string nested(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST_F(HttpReplyTest, RepliesThatCannotBeReadEndAsErrorValues)
{
    const std::wstring tooDeep = L"Could not parse the http response: nesting too deep";
    struct Case {
        const char* name;
        CannedReply reply;
        ErrorCodes code;
        std::wstring message; // empty: any text
        std::string raw = {}; // when set, sent in place of the reply
    };
    // 257 levels are one more than allowed. The string case holds 300 brackets and an escaped
    // quote that must not end the string. It passes the depth check and fails only in the parser,
    // at the extra "]": 2 + 300 + 2 + 1 characters, then the matching bracket at 306 and the extra
    // one at 307. The raw replies promise 100 bytes but send 3, or give a chunk size that is not
    // hexadecimal.
    const Case cases[] = {
        {"deep JSON", {200, {}, "application/json", nested(100000)}, ErrorCodes::Generic, tooDeep},
        {"deep JSON error body", {401, {}, "application/json", nested(100000)}, ErrorCodes::Generic, tooDeep},
        {"one level too deep", {200, {}, "application/json", nested(257)}, ErrorCodes::Generic, tooDeep},
        {"brackets in a string do not nest",
         {200, {}, "application/json", "[\"" + std::string(300, '[') + "\\\"\"]]"},
         ErrorCodes::Generic,
         L"Could not parse the http response: [json.exception.parse_error.101] parse error at line 1, column 307: "
         L"syntax error while parsing value - unexpected ']'; expected end of input"},
        {"Latin-1 reason phrase", {418, "Caf\xe9 ferm\xe9", "text/plain", ""}, ErrorCodes::Generic,
         L"http error : \n\tcode = 418\n\treason = Caf\u00e9 ferm\u00e9"},
        {"body shorter than its length", {}, ErrorCodes::RequestFailed, {},
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n[1]"},
        {"false chunked encoding", {}, ErrorCodes::RequestFailed, {},
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n[1]\r\n"},
        {"content type that is not text", {401, {}, "image/png", "\x89PNG"}, ErrorCodes::RequestFailed, {}},
    };
    for (const auto& c : cases) {
        // Clears what the case before has set, so that a raw reply cannot carry over into the next
        // case.
        standIn.restoreRegularReply(Endpoint::Version);
        standIn.overrideReply(Endpoint::Version, c.reply);
        if (!c.raw.empty()) {
            standIn.sendRawReply(Endpoint::Version, c.raw);
        }
        const auto result = api.requestJson("api/version", L"GET", boost::none, boost::none, false).get();
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().code, c.code) << c.name;
        // The text of these errors comes from below RestApi, so the test only asks that there is
        // one.
        if (c.message.empty()) {
            EXPECT_FALSE(result.error().message.empty()) << c.name;
        } else {
            EXPECT_EQ(result.error().message, c.message) << c.name;
        }
    }
    // The deepest nesting accepted.
    standIn.restoreRegularReply(Endpoint::Version);
    // 256 levels pass where 257 were refused above, which fixes the limit exactly.
    standIn.overrideReply(Endpoint::Version, {200, {}, "application/json", nested(256)});
    EXPECT_TRUE(api.requestJson("api/version", L"GET", boost::none, boost::none, false).get());
}

TEST_F(HttpReplyTest, FailedExchangesGiveRequestFailed)
{
    // The server takes the request and closes without a reply; further down, after stop(), no
    // connection is made at all. Both give the same code.
    standIn.dropConnection(Endpoint::Version);
    const auto dropped = api.requestText("api/version", L"GET", boost::none, boost::none, false).get();
    ASSERT_FALSE(dropped);
    EXPECT_EQ(dropped.error().code, ErrorCodes::RequestFailed);
    EXPECT_FALSE(dropped.error().message.empty());

    standIn.stop();
    const auto refused = api.requestText("api/version", L"GET", boost::none, boost::none, false).get();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCodes::RequestFailed);
    EXPECT_FALSE(refused.error().message.empty());
}

TEST_F(HttpReplyTest, BodiesAndHeadersAsSent)
{
    // Calls sendRequest() directly with its own client, so nothing RestApi adds can appear in
    // these requests.
    web::http::client::http_client client(standIn.baseAddress());
    (void)HttpUtils::sendRequest(client, L"POST", L"/api/electronic-records", std::string("tok\xc3\xa9n"),
                                 HttpUtils::Headers{{"X-Extra", "1"}})
        .get();
    const auto plain = standIn.requests().back();
    EXPECT_EQ(plain.body, "tok\xc3\xa9n");
    // Counted in bytes: the accented letter takes two, so five letters give 6.
    EXPECT_EQ(plain.header("Content-Length"), "6");
    // A text body without a Content-Type of its own goes out with both of these values joined in
    // one header.
    EXPECT_EQ(plain.header("Content-Type"), "text/plain; charset=utf-8, text/plain");
    EXPECT_EQ(plain.header("X-Extra"), "1");

    (void)HttpUtils::sendRequest(client, L"POST", L"/api/electronic-records/r1", std::string("{}"),
                                 HttpUtils::Headers{{"Content-Type", "application/json"}})
        .get();
    // A Content-Type passed by the caller stands alone, with no default added to it.
    EXPECT_EQ(standIn.requests().back().header("Content-Type"), "application/json");

    (void)HttpUtils::sendRequest(client, L"GET", L"/api/version", boost::none, boost::none).get();
    // Without a body there is no Content-Type either.
    EXPECT_FALSE(standIn.requests().back().hasHeader("Content-Type"));
}

TEST_F(HttpReplyTest, SignedRequestsCarryOneVerifiableSignature)
{
    const std::string body = R"({"checksum": "0123456789abcdef0123456789abcdef"})";
    standIn.overrideReply(Endpoint::UpdateChecksum, {200, {}, "text/plain", ""});
    // Sent twice through the same RestApi to show that a signature is neither added up nor changed
    // by earlier requests.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(api.requestText("api/electronic-records/r1", L"POST", body, boost::none, true).get());
    }
    const auto sent = standIn.requestsTo(Endpoint::UpdateChecksum);
    ASSERT_EQ(sent.size(), 2u);
    const std::string signature = sent[0].header("X-Signature");
    // 256 signature bytes in Base64 without the encoder's line feeds, which have no place in a
    // header value.
    EXPECT_EQ(signature.size(), 344u);
    EXPECT_EQ(signature.find('\n'), std::string::npos);
    EXPECT_TRUE(Vostra::TestSupport::verifySignature(Vostra::TestSupport::clientKeys().publicKeySpki, body, signature));
    // The same body gives the same signature, so no random part goes into it.
    EXPECT_EQ(sent[1].header("X-Signature"), signature);

    ASSERT_TRUE(api.requestText("api/electronic-records/r1", L"POST", body, boost::none, false).get());
    // The signature depends on the last argument of the request, not on whether a key is
    // installed.
    EXPECT_FALSE(standIn.requests().back().hasHeader("X-Signature"));
}

TEST_F(HttpReplyTest, WithoutASigningKeyNothingIsSent)
{
    // Neither an empty nor an unreadable key makes the constructor fail; the error appears with
    // the first request to be signed.
    for (const std::string& key : {std::string(), std::string("not a key")}) {
        RestApi unsigned_(standIn.baseAddress(), key);
        const auto result =
            unsigned_.requestText("api/electronic-records/r1", L"POST", std::string("{}"), boost::none, true).get();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message.rfind(L"unable to sign payload hash : ", 0), 0u);
    }
    EXPECT_TRUE(standIn.requests().empty());
    RestApi none(standIn.baseAddress(), "");
    // The path plays no part, because signing fails before a request is sent.
    EXPECT_EQ(none.requestText("x", L"POST", std::string("{}"), boost::none, true).get().error().message,
              L"unable to sign payload hash : no request signing key is installed");
}

TEST(RestApiAddressTest, AddressesTheHttpClientRefuses)
{
    // Two addresses without a scheme, one with a scheme that is not HTTP, and one without a host.
    // The constructor itself throws, before any request.
    for (const char* address : {"localhost:8080", "127.0.0.1:8080", "ftp://127.0.0.1", "http://"}) {
        EXPECT_ANY_THROW(RestApi(address, "")) << address;
    }
    // An https address is accepted, and no server has to listen there for the constructor to
    // succeed.
    EXPECT_NO_THROW(RestApi("https://127.0.0.1:1", ""));
}
