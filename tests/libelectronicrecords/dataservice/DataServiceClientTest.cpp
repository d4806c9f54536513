#include "datastandin/DataServiceStandIn.h"
#include "datastandin/TestKeys.h"
#include "libelectronicrecords/dataservice/OrvidDataServiceApi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace Vostra::LibElectronicRecords;
using namespace std::chrono_literals;
using Vostra::TestSupport::clientKeys;
using Vostra::TestSupport::DataServiceStandIn;
using Vostra::TestSupport::Endpoint;
using Vostra::TestSupport::errorReply;

namespace {

// Has the one form the client accepts, 32 lower-case hexadecimal digits, so a test using it fails
// only for what it is about.
const std::wstring checksum = L"0123456789abcdef0123456789abcdef";

class DataServiceClientTest : public ::testing::Test {
protected:
    DataServiceClientTest()
    {
        // The password contains a colon, so the joined credentials "alice:se:cret" have two of
        // them and only the first can be the separator.
        standIn.addAccount({"alice", "se:cret", "Alice Liddell", "Analyst", {"Analyse Experiment", "Export Data"}});
        // The public half of the key pair whose private half connect() gives the client for
        // signing.
        standIn.setClientPublicKey(clientKeys().publicKeySpki);
    }

    std::unique_ptr<OrvidDataServiceApi> connect()
    {
        auto client = std::make_unique<OrvidDataServiceApi>(standIn.baseAddress(), clientKeys().privateKeyPkcs1);
        // get() waits for the start to finish. A login before that fails, as the server key is not
        // yet there.
        const auto started = client->initialize().get();
        // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a
        // function that returns a client. The message is narrowed character by character, for
        // display only.
        EXPECT_TRUE(started) << (started ? ""
                                         : std::string(started.error().message.begin(), started.error().message.end()));
        // Connected after the start, so only logouts from here on are counted. The callback holds
        // the fixture's address.
        client->connectLoggedOut([this] { ++loggedOut; });
        return client;
    }

    std::unique_ptr<OrvidDataServiceApi> loggedIn()
    {
        auto client = connect();
        // Waits for the answer, so the token request is already recorded when a test gets the
        // client.
        const auto user = client->login(L"alice", L"se:cret").get();
        EXPECT_TRUE(user);
        return client;
    }

    DataServiceStandIn standIn;
    // Atomic because a failed background refresh can raise it while the test thread is reading it.
    std::atomic<int> loggedOut{0};
};

} // namespace

TEST_F(DataServiceClientTest, StartsWithTheServerKeyAndTheExactVersion)
{
    connect();
    EXPECT_EQ(standIn.count(Endpoint::PublicKey), 1u);
    ASSERT_EQ(standIn.count(Endpoint::Version), 1u);
    EXPECT_FALSE(standIn.requestsTo(Endpoint::Version)[0].hasHeader("Authorization"));

    // Compared without trimming or tolerance: a line feed at the end, another last number and an
    // empty text are each refused.
    for (const char* version : {"1.0.264.3\n", "1.0.264.4", ""}) {
        standIn.setVersion(version);
        // The empty signing key does not matter here, since starting signs nothing.
        OrvidDataServiceApi client(standIn.baseAddress(), "");
        const auto started = client.initialize().get();
        ASSERT_FALSE(started) << version;
        EXPECT_EQ(started.error().code, ErrorCodes::UnsupportedServerVersion);
        EXPECT_EQ(started.error().message, L"Unsupported server version");
    }
}

TEST_F(DataServiceClientTest, StartFailsOnAnUnreadableKeyReplyOrNoServer)
{
    // The reply is valid JSON with status 200, but its key cannot be read. That counts as
    // InvalidReply, not as a failed request.
    standIn.overrideReply(Endpoint::PublicKey, {200, {}, "application/json", R"({"key": "x"})"});
    OrvidDataServiceApi client(standIn.baseAddress(), "");
    const auto badKey = client.initialize().get();
    ASSERT_FALSE(badKey);
    EXPECT_EQ(badKey.error().code, ErrorCodes::InvalidReply);
    // The key is fetched first, and a failure there ends the start before the version is asked
    // for.
    EXPECT_EQ(standIn.count(Endpoint::Version), 0u);

    standIn.stop();
    // The temporary client lives until the end of the full expression, so it is still there while
    // get() waits.
    const auto noServer = OrvidDataServiceApi(standIn.baseAddress(), "").initialize().get();
    ASSERT_FALSE(noServer);
    EXPECT_EQ(noServer.error().code, ErrorCodes::RequestFailed);
}

TEST_F(DataServiceClientTest, LoginSendsEncryptedCredentialsAndLaterRequestsCarryTheToken)
{
    auto client = connect();
    const auto user = client->login(L"alice", L"se:cret").get();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->username, L"alice");
    EXPECT_EQ(user->fullName, L"Alice Liddell");
    EXPECT_EQ(user->role, L"Analyst");
    // The permission texts of the account come back as enum values, in the account's order.
    EXPECT_EQ(user->permissions, (std::vector<Permission>{Permission::AnalyseExperiment, Permission::ExportData}));

    EXPECT_EQ(standIn.decryptedCredentials(), std::vector<std::string>{"alice:se:cret"});
    const auto login = standIn.requestsTo(Endpoint::Token).at(0);
    // 349 is the length of 256 bytes in Base64 with line feeds: 344 digits plus 5 line ends.
    EXPECT_EQ(login.body.size(), 349u);
    EXPECT_FALSE(login.hasHeader("Authorization"));

    standIn.setNextUid("record-42");
    const auto uid = client->new_uid().get();
    ASSERT_TRUE(uid);
    EXPECT_EQ(*uid, L"record-42");
    const auto uidRequest = standIn.requestsTo(Endpoint::NewUid).at(0);
    EXPECT_EQ(uidRequest.header("Authorization"), "Bearer " + standIn.lastAccessToken());
    // The body carries the refresh token of the login, the same text that a first refresh sends.
    EXPECT_EQ(uidRequest.body, "refresh-1");
}

TEST_F(DataServiceClientTest, NewUidRepliesThatAreNoRecordUidAreRefusedOnArrival)
{
    // One login serves all cases, because a refused reply must leave the session usable.
    auto client = loggedIn();
    const std::wstring notARecordUid = L"the new uid is not a record uid (letters, digits, - and _, at most 128)";
    struct Case {
        std::string reply;
        std::wstring message; // empty: accepted
    };
    // The limit is tested from both sides, 128 characters accepted and 129 refused. The last
    // literal is split because the "c" of "cord" is a hexadecimal digit and would otherwise be
    // read as part of the escape before it.
    const Case cases[] = {
        {"Ab-9_z", L""},
        {std::string(128, 'u'), L""},
        {"", notARecordUid},
        {std::string(129, 'u'), notARecordUid},
        {"record-42\n", notARecordUid},
        {"../etc", notARecordUid},
        {"record 42", notARecordUid},
        {"r\xc3\xa9" "cord", notARecordUid},
    };
    for (const auto& c : cases) {
        standIn.overrideReply(Endpoint::NewUid, {200, {}, "text/plain", c.reply});
        const auto uid = client->new_uid().get();
        if (c.message.empty()) {
            ASSERT_TRUE(uid) << c.reply;
            // Widening byte by byte is enough here, since an accepted uid is plain ASCII.
            EXPECT_EQ(*uid, std::wstring(c.reply.begin(), c.reply.end()));
        } else {
            ASSERT_FALSE(uid) << c.reply;
            EXPECT_EQ(uid.error().code, ErrorCodes::InvalidReply) << c.reply;
            EXPECT_EQ(uid.error().message, c.message) << c.reply;
        }
    }
    // A bad uid is an error of that one call, not the end of the session.
    EXPECT_EQ(loggedOut, 0);
}

TEST_F(DataServiceClientTest, RefusedAndUnreadableLoginsStoreNoTokens)
{
    auto client = connect();
    const auto refused = client->login(L"alice", L"wrong").get();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCodes::Generic);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the server's text open.
    EXPECT_EQ(refused.error().message.rfind(L"{code: E_LOGIN, ", 0), 0u);

    struct Case {
        std::string body;
        ErrorCodes code;
    };
    // The first body is not JSON and fails in the parser, which gives Generic. The other three
    // parse, but hold an unreadable token, a negative lifetime or no lifetime, which gives
    // InvalidReply.
    const Case cases[] = {
        {"tokens", ErrorCodes::Generic},
        {R"({"accessToken":"not-a-token","expires":60,"refreshToken":"r","tokenType":"Bearer"})",
         ErrorCodes::InvalidReply},
        {R"({"accessToken":"a.b.c","expires":-60,"refreshToken":"r","tokenType":"Bearer"})", ErrorCodes::InvalidReply},
        {R"({"accessToken":"a.b.c","refreshToken":"r","tokenType":"Bearer"})", ErrorCodes::InvalidReply},
    };
    for (const auto& c : cases) {
        standIn.overrideReply(Endpoint::Token, {200, {}, "application/json", c.body});
        const auto user = client->login(L"alice", L"se:cret").get();
        ASSERT_FALSE(user) << c.body;
        EXPECT_EQ(user.error().code, c.code) << c.body;
    }
    // Had one of the failed logins stored a token, this call would be sent instead of ending in
    // NotLoggedIn.
    const auto uid = client->new_uid().get();
    ASSERT_FALSE(uid);
    EXPECT_EQ(uid.error().code, ErrorCodes::NotLoggedIn);
    // The single logout comes from the new_uid() call above; the five failed logins fire none.
    EXPECT_EQ(loggedOut, 1);
}

TEST_F(DataServiceClientTest, LoginBeforeTheServerKeyIsKnownSendsNothing)
{
    // initialize() is left out on purpose, so there is no server key to encrypt the credentials
    // with.
    OrvidDataServiceApi client(standIn.baseAddress(), "");
    const auto user = client.login(L"alice", L"se:cret").get();
    ASSERT_FALSE(user);
    EXPECT_EQ(user.error().code, ErrorCodes::RequestFailed);
    EXPECT_EQ(user.error().message, L"no public key available");
    // Nothing at all was recorded, so neither the constructor nor the failed login contacts the
    // server.
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(DataServiceClientTest, CallsWithoutLoginFireLoggedOutAndSendNothing)
{
    auto client = connect();
    // Not zero, since connect() has already fetched the key and the version. The test therefore
    // compares counts.
    const auto before = standIn.requests().size();
    const auto uid = client->new_uid().get();
    ASSERT_FALSE(uid);
    EXPECT_EQ(uid.error().code, ErrorCodes::NotLoggedIn);
    // The space at the end belongs to the message.
    EXPECT_EQ(uid.error().message, L"Unable to create a new uid without being logged in before ");
    EXPECT_EQ(client->updateChecksum(L"r1", checksum).get().error().message,
              L"Unable to update a checksum without being logged in before ");
    EXPECT_EQ(client->checkThatChecksumIsValid(L"r1", checksum).get().error().message,
              L"Unable to check that a checksum is valid without being logged in before ");
    // Each of the three calls fires the callback; it is not limited to the first.
    EXPECT_EQ(loggedOut, 3);
    EXPECT_EQ(standIn.requests().size(), before);
}

TEST_F(DataServiceClientTest, ChecksumRegistrationSendsTheExactSignedBody)
{
    auto client = loggedIn();
    ASSERT_TRUE(client->updateChecksum(L"record-42", checksum).get());
    const auto sent = standIn.requestsTo(Endpoint::UpdateChecksum).at(0);
    EXPECT_EQ(sent.target, "/api/electronic-records/record-42");
    // The space after the colon matters: the signature covers these exact bytes, so a body written
    // out again with other spacing would no longer match it.
    EXPECT_EQ(sent.body, R"({"checksum": "0123456789abcdef0123456789abcdef"})");
    // 14 characters up to the opening quote of the value, 32 digits, and 2 to close: 48.
    EXPECT_EQ(sent.body.size(), 48u);
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + standIn.lastAccessToken());
    // Verified over the body as it arrived, so any change between signing and sending would show.
    EXPECT_TRUE(
        Vostra::TestSupport::verifySignature(clientKeys().publicKeySpki, sent.body, sent.header("X-Signature")));
    EXPECT_EQ(standIn.registeredChecksum("record-42"), std::string("0123456789abcdef0123456789abcdef"));
}

TEST_F(DataServiceClientTest, ChecksumRegistrationWithoutSigningKeySendsNothing)
{
    // The permissions are one plain text here instead of a list, and the login below has to accept
    // that too.
    standIn.addAccount({"bob", "pw", "Bob", "Analyst", "Export Data"});
    // Built by hand because connect() would install a signing key. Start and login both succeed
    // without one.
    auto client = std::make_unique<OrvidDataServiceApi>(standIn.baseAddress(), "");
    ASSERT_TRUE(client->initialize().get());
    ASSERT_TRUE(client->login(L"bob", L"pw").get());
    const auto result = client->updateChecksum(L"record-42", checksum).get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, L"unable to sign payload hash : no request signing key is installed");
    // Signing comes before sending, so its failure leaves no request behind.
    EXPECT_EQ(standIn.count(Endpoint::UpdateChecksum), 0u);
}

TEST_F(DataServiceClientTest, UidsAndChecksumsOfTheWrongFormAreRefusedBeforeAnythingIsSent)
{
    auto client = loggedIn();
    // There are two expected messages because the two calls word an empty checksum differently.
    struct Case {
        std::wstring uid;
        std::wstring checksum;
        std::wstring update;
        std::wstring check;
    };
    const std::wstring badUid = L"the uid passed is not a record uid (letters, digits, - and _, at most 128)";
    const std::wstring badChecksum = L"the checksum passed is not 32 lower-case hexadecimal digits";
    // An empty uid is reported before an empty checksum, as the first case shows. "../admin" and
    // "r1?x=1" would change the path or query of the request. The last checksum has the right
    // length, 16 + 2 + 14 = 32, but its quote and brace would close the JSON body early.
    const Case cases[] = {
        {L"", L"", L"the uid passed is empty", L"the uid passed is empty"},
        {L"r1", L"", L"the new checksum passed is empty", L"the checksum passed is empty"},
        {L"../admin", checksum, badUid, badUid},
        {L"r1?x=1", checksum, badUid, badUid},
        {std::wstring(129, L'a'), checksum, badUid, badUid},
        {L"r\u00e91", checksum, badUid, badUid},
        {L"r1", L"0123456789ABCDEF0123456789ABCDEF", badChecksum, badChecksum},
        {L"r1", L"0123456789abcdef0123456789abcde", badChecksum, badChecksum},
        {L"r1", L"0123456789abcdef\"}0123456789abcd", badChecksum, badChecksum},
    };
    const auto before = standIn.requests().size();
    for (const auto& c : cases) {
        EXPECT_EQ(client->updateChecksum(c.uid, c.checksum).get().error().message, c.update);
        EXPECT_EQ(client->checkThatChecksumIsValid(c.uid, c.checksum).get().error().message, c.check);
    }
    // Every refusal came from the client itself; the server saw none of these values.
    EXPECT_EQ(standIn.requests().size(), before);
    EXPECT_EQ(loggedOut, 0);
    // The longest uid accepted, 124 + 4 = 128 characters, with each permitted kind of character in
    // it.
    EXPECT_TRUE(client->updateChecksum(std::wstring(124, L'a') + L"-_Z9", checksum).get());
}

TEST_F(DataServiceClientTest, ValidationAnswersAsTheServerSays)
{
    auto client = loggedIn();
    standIn.registerChecksum("record-42", "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(client->checkThatChecksumIsValid(L"record-42", checksum).get());
    EXPECT_EQ(standIn.requestsTo(Endpoint::CheckChecksum).at(0).target,
              "/api/electronic-records/record-42/checksum/0123456789abcdef0123456789abcdef/is-valid");

    // The form is right and only the value differs, so this passes the client's own check and the
    // refusal is the server's.
    const auto mismatch = client->checkThatChecksumIsValid(L"record-42", L"ffffffffffffffffffffffffffffffff").get();
    ASSERT_FALSE(mismatch);
    EXPECT_EQ(mismatch.error().message.rfind(L"{code: E_CHECKSUM, ", 0), 0u);

    const auto unknown = client->checkThatChecksumIsValid(L"record-7", checksum).get();
    ASSERT_FALSE(unknown);
    // An unknown record is answered without a service error to read, so the message is made from
    // the status and its reason.
    EXPECT_EQ(unknown.error().message, L"http error : \n\tcode = 404\n\treason = Not Found");

    // The arguments after the status reappear in the message in this order: code, description,
    // details, correlation id.
    standIn.overrideReply(Endpoint::CheckChecksum, errorReply(500, "E500", "down", "maintenance", "c9"));
    EXPECT_EQ(client->checkThatChecksumIsValid(L"record-42", checksum).get().error().message,
              L"{code: E500, description: down, details: maintenance, correlationId: c9}");
}

TEST_F(DataServiceClientTest, ShortTokensAreRefreshedAtNineTenthsOfTheirLifetime)
{
    // Set before the login, whose reply tells the client the lifetime.
    standIn.setTokenLifetime(2);
    auto client = loggedIn();
    const auto loginTime = standIn.requestsTo(Endpoint::Token).at(0).received;
    // Nine tenths of 2 s is 1.8 s, so the second refresh is due about 3.6 s after the login, well
    // within the 6 s.
    ASSERT_TRUE(standIn.waitForRequests(Endpoint::Refresh, 2, 6s));
    const auto refreshes = standIn.requestsTo(Endpoint::Refresh);
    const auto first = refreshes[0].received - loginTime;
    // Measured from the first refresh, which shows that each refresh schedules the next one.
    const auto second = refreshes[1].received - refreshes[0].received;
    // The lower bound is 100 ms below the expected 1800 ms; the upper one allows for a slow
    // machine.
    EXPECT_GE(first, 1700ms);
    EXPECT_LE(first, 2500ms);
    EXPECT_GE(second, 1700ms);
    EXPECT_LE(second, 2500ms);
    EXPECT_EQ(refreshes[0].body, "refresh-1");
    // Each refresh also brings a new refresh token, and the next refresh has to send that one.
    EXPECT_EQ(refreshes[1].body, "refresh-2");
    EXPECT_EQ(refreshes[0].header("Authorization").rfind("Bearer ", 0), 0u);
    // The second refresh carries the access token obtained by the first, not the one from the
    // login.
    EXPECT_NE(refreshes[1].header("Authorization"), refreshes[0].header("Authorization"));
    EXPECT_EQ(loggedOut, 0);
}

TEST_F(DataServiceClientTest, ARefusedRefreshFiresLoggedOutOnceAndKeepsTheOldToken)
{
    // With a lifetime of 1 s the refresh is due after about 0.9 s.
    standIn.setTokenLifetime(1);
    standIn.overrideReply(Endpoint::Refresh, errorReply(401, "E_REFRESH", "Refresh refused", "expired"));
    auto client = loggedIn();
    // Read before the refresh is due, so this is the token of the login.
    const std::string token = standIn.lastAccessToken();
    ASSERT_TRUE(standIn.waitForRequests(Endpoint::Refresh, 1, 4s));
    for (int i = 0; i < 100 && loggedOut == 0; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    // Long enough for another refresh, were one scheduled.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(loggedOut, 1);
    EXPECT_EQ(standIn.count(Endpoint::Refresh), 1u);
    (void)client->new_uid().get();
    // The client still sends requests after the logout was reported, with the token it already
    // had.
    EXPECT_EQ(standIn.requestsTo(Endpoint::NewUid).at(0).header("Authorization"), "Bearer " + token);
}

TEST_F(DataServiceClientTest, ANewLoginReplacesThePendingRefresh)
{
    // The first login's refresh is due at 1.8 s. The second login at 1 s moves it to about 2.8 s.
    standIn.setTokenLifetime(2);
    auto client = loggedIn();
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(client->login(L"alice", L"se:cret").get());
    ASSERT_TRUE(standIn.waitForRequests(Endpoint::Refresh, 1, 4s));
    // Leaves time for a second refresh to arrive. A timer left over from the first login would
    // have fired about 1 s before the new one.
    std::this_thread::sleep_for(500ms);
    const auto refreshes = standIn.requestsTo(Endpoint::Refresh);
    ASSERT_EQ(refreshes.size(), 1u);
    // The refresh token of the second login; "refresh-1" would mean that the old timer was still
    // running.
    EXPECT_EQ(refreshes[0].body, "refresh-2");
}

TEST_F(DataServiceClientTest, ClosingWhileARefreshIsPendingOrUnderWayEndsAtOnce)
{
    // The refresh is due only after 3240 s, so the destructor has to cancel the wait rather than
    // sit through it.
    standIn.setTokenLifetime(3600);
    {
        auto client = loggedIn();
        const auto start = std::chrono::steady_clock::now();
        client.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    }
    standIn.setTokenLifetime(1);
    // Holds the reply back for 10 s, so the client is destroyed in the middle of the exchange.
    standIn.delayReply(Endpoint::Refresh, 10s);
    auto client = loggedIn();
    // Once the request is recorded the refresh is under way and no longer just pending.
    ASSERT_TRUE(standIn.waitForRequests(Endpoint::Refresh, 1, 4s));
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    // A refresh abandoned by closing is not reported as a logout.
    EXPECT_EQ(loggedOut, 0);
}

TEST_F(DataServiceClientTest, ADroppedConnectionSendsARequestOnceAndFails)
{
    auto client = loggedIn();
    // The login's connection is kept open by the stand-in, as a server keeps it alive.
    standIn.dropConnection(Endpoint::NewUid);
    const auto uid = client->new_uid().get();
    ASSERT_FALSE(uid);
    EXPECT_EQ(uid.error().code, ErrorCodes::RequestFailed);
    // Gives a repeated request time to arrive before they are counted. Sending twice could create
    // two uids.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(standIn.count(Endpoint::NewUid), 1u);

    standIn.dropConnection(Endpoint::UpdateChecksum);
    EXPECT_FALSE(client->updateChecksum(L"r1", checksum).get());
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(standIn.count(Endpoint::UpdateChecksum), 1u);
}

TEST_F(DataServiceClientTest, DeeplyNestedRepliesAreRefusedWithoutParsing)
{
    // 100000 levels could exhaust the stack of a recursive parser, so the depth has to be checked
    // beforehand.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    auto client = connect();
    standIn.overrideReply(Endpoint::Token, {200, {}, "application/json", deep});
    const auto user = client->login(L"alice", L"se:cret").get();
    ASSERT_FALSE(user);
    EXPECT_EQ(user.error().message, L"Could not parse the http response: nesting too deep");

    // A refresh in the background, with no call waiting for it, meets the same reply as an
    // error body: the client logs out.
    standIn.restoreRegularReply(Endpoint::Token);
    // Has to precede the login, so that the refresh follows after about 0.9 s.
    standIn.setTokenLifetime(1);
    ASSERT_TRUE(client->login(L"alice", L"se:cret").get());
    // Replaced only after the login, which leaves the client about 0.9 s before it asks.
    standIn.overrideReply(Endpoint::Refresh, {401, {}, "application/json", deep});
    ASSERT_TRUE(standIn.waitForRequests(Endpoint::Refresh, 1, 4s));
    for (int i = 0; i < 100 && loggedOut == 0; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(loggedOut, 1);
}

TEST_F(DataServiceClientTest, ClosingWhileALoginIsUnderWayEndsItAsAFailure)
{
    // Set before the login is sent, which keeps that login waiting long enough to be interrupted.
    standIn.delayReply(Endpoint::Token, 10s);
    auto client = connect();
    // Only the future is kept; calling get() here would wait for the delayed reply.
    const auto login = client->login(L"alice", L"se:cret");
    ASSERT_TRUE(standIn.waitForRequests(Endpoint::Token, 1, 4s));
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    // The future outlives the client and still delivers an error value instead of blocking or
    // throwing.
    const auto user = login.get();
    ASSERT_FALSE(user);
    EXPECT_EQ(user.error().code, ErrorCodes::RequestFailed);
}
