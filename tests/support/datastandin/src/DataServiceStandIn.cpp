/*
 * Runs a blocking HTTP server on the loopback address, with one thread that accepts connections
 * and one more for each connection it takes. Each request that can be read goes through answer(),
 * which records it, copies the fault settings of its endpoint and then chooses between no reply,
 * raw bytes, a canned reply and the regular one. The regular replies work on the accounts, tokens
 * and checksums in Impl. One mutex guards this state together with the settings and the thread
 * lists, and one condition variable announces both new requests and the end of the service.
 */
#include "datastandin/DataServiceStandIn.h"

#include "datastandin/TestKeys.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <list>
#include <mutex>
#include <regex>
#include <thread>

namespace Vostra::TestSupport {
namespace {

namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

std::string lowerCase(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// What route() reads from a request line. The uid and checksum stay empty for endpoints whose path
// does not carry them, and they are the path text as sent, with no percent-decoding.
struct Route {
    Endpoint endpoint = Endpoint::Unknown;
    std::string uid;
    std::string checksum;
};

// Method and path must both match in full, so a known path with another method, or with a query
// string added, gives Unknown and in the end a 404.
Route route(const std::string& method, const std::string& target)
{
    // A uid is one path segment of at least one character. "/api/electronic-records/r1" gives uid
    // "r1", while "/api/electronic-records/r1/checksum" matches neither pattern.
    static const std::regex record("/api/electronic-records/([^/]+)");
    static const std::regex validation("/api/electronic-records/([^/]+)/checksum/([^/]+)/is-valid");
    std::smatch match;
    if (method == "GET" && target == "/api/authorize/public-key") {
        return {Endpoint::PublicKey, {}, {}};
    }
    if (method == "GET" && target == "/api/version") {
        return {Endpoint::Version, {}, {}};
    }
    if (method == "POST" && target == "/api/authorize/token") {
        return {Endpoint::Token, {}, {}};
    }
    if (method == "POST" && target == "/api/authorize/token/refresh") {
        return {Endpoint::Refresh, {}, {}};
    }
    if (method == "POST" && target == "/api/electronic-records") {
        return {Endpoint::NewUid, {}, {}};
    }
    if (method == "POST" && std::regex_match(target, match, record)) {
        return {Endpoint::UpdateChecksum, match[1], {}};
    }
    if (method == "GET" && std::regex_match(target, match, validation)) {
        // For "/api/electronic-records/r1/checksum/abc/is-valid" the groups are "r1" and "abc".
        return {Endpoint::CheckChecksum, match[1], match[2]};
    }
    return {};
}

CannedReply textReply(std::string body)
{
    return {200, {}, "text/plain; charset=utf-8", std::move(body)};
}

CannedReply jsonReply(const nlohmann::json& body)
{
    return {200, {}, "application/json", body.dump()};
}

// The settings of one endpoint. They can be combined, and answer() fixes which one wins:
// stopService, then delay, drop, raw, and last the choice between an applied, a canned and a
// regular reply.
struct Behaviour {
    std::optional<CannedReply> reply;
    std::chrono::milliseconds delay{0};
    bool drop = false;
    // Empty means that no raw reply is set, so a raw reply of zero bytes cannot be asked for;
    // dropping the connection has that effect.
    std::string raw;
    // The regular answer (and its effect on the service's state) comes before the fault.
    bool applyFirst = false;
    bool stopService = false;
};

} // namespace

std::string RecordedRequest::header(const std::string& name) const
{
    // answer() stores the names in lower case, so lowering the argument too makes the lookup
    // ignore case: "X-Signature" finds "x-signature".
    const auto found = headers.find(lowerCase(name));
    return found == headers.end() ? std::string() : found->second;
}

bool RecordedRequest::hasHeader(const std::string& name) const
{
    return headers.count(lowerCase(name)) != 0;
}

CannedReply errorReply(unsigned status, const std::string& code, const std::string& description,
                       const std::string& details, const std::string& correlationId)
{
    const nlohmann::json body = {
        {"code", code}, {"description", description}, {"details", details}, {"correlationId", correlationId}};
    return {status, {}, "application/json", body.dump()};
}

// Everything the threads share. The public methods and the session threads take the mutex before
// they touch the state below it; the port needs no lock because it does not change after
// construction.
struct DataServiceStandIn::Impl {
    // Only gives the sockets their context. It is never run, since all reads, writes and accepts
    // here block.
    boost::asio::io_context io;
    // Port 0 lets the system pick a free port, which the next member then reads back, so these
    // three members must stay in this order.
    tcp::acceptor acceptor{io, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0)};
    unsigned short port = acceptor.local_endpoint().port();
    std::thread acceptThread;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    // Set once and never cleared: the service takes no more connections, and delayed replies give
    // up.
    bool stopping = false;
    // Kept apart from `stopping` because goAway() can end the service from a session without
    // joining anything. A later stop() must still join the threads, and this flag shows whether
    // that was done.
    bool joined = false;
    // Holds each socket until Impl is destroyed, even after its session ended. Sessions only shut
    // their socket down, so its descriptor stays open and goAwayLocked() can use each handle in
    // the list.
    std::list<std::shared_ptr<tcp::socket>> connections;
    std::list<std::thread> sessions;

    // Service state.
    std::vector<StandInAccount> accounts;
    std::string version = "1.0.264.3";
    nlohmann::json tokenLifetime = 3600;
    std::string clientPublicKey;
    std::string nextUid = "record-1";
    std::map<std::string, std::string> checksums;
    std::map<std::string, std::string> liveAccessTokens;  // token -> user name
    std::map<std::string, std::string> liveRefreshTokens; // token -> user name
    std::map<Endpoint, Behaviour> behaviours;
    std::vector<RecordedRequest> received;
    std::vector<std::string> credentials;
    std::string lastAccessToken;
    unsigned tokenCounter = 0;

    Impl()
    {
        acceptor.listen();
        // Started in the constructor's body, when the mutex, the flags and the lists declared
        // after the thread member already exist.
        acceptThread = std::thread([this] { acceptLoop(); });
    }

    void acceptLoop()
    {
        for (;;) {
            auto socket = std::make_shared<tcp::socket>(io);
            boost::system::error_code ec;
            // Blocks without the mutex, so sessions and tests can go on while no client connects.
            acceptor.accept(*socket, ec);
            // Checking `stopping` and adding the connection under one lock leaves no gap: either
            // goAwayLocked() finds the socket in the list and shuts it down, or this loop sees the
            // flag and lets the new socket close.
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) {
                return;
            }
            if (ec) {
                continue;
            }
            connections.push_back(socket);
            // The lambda holds its own shared pointer, so the reference given to serve() is valid
            // for the whole session.
            sessions.emplace_back([this, socket] { serve(*socket); });
        }
    }

    // Refuses every connection from now on and ends the open ones; callable from a session.
    void goAway()
    {
        std::lock_guard<std::mutex> lock(mutex);
        goAwayLocked();
    }

    // The caller must hold the mutex. A second call does nothing, so goAway() and stop() can come
    // in either order.
    void goAwayLocked()
    {
        if (stopping) {
            return;
        }
        // Set before the shutdowns, so that the accept loop finds the flag when its blocked accept
        // returns with an error; otherwise it would take the error for a passing one and try
        // again.
        stopping = true;
        ::shutdown(acceptor.native_handle(), SHUT_RDWR);
        for (const auto& socket : connections) {
            ::shutdown(socket->native_handle(), SHUT_RDWR);
        }
        // Wakes the sessions that are waiting out a delay, which would otherwise hold up stop()
        // until the delay ended.
        changed.notify_all();
    }

    // Joins the accept thread and all sessions, so it must not be called from one of them: a
    // thread cannot join itself. Repeated calls return at once, which lets a test call it before
    // the destructor does.
    void stop()
    {
        std::list<std::thread> finished;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (joined) {
                return;
            }
            joined = true;
            goAwayLocked();
        }
        // Joined without the mutex, because the accept loop needs it to see `stopping`. Once this
        // thread has ended, no session can be added, so the list swapped out below is complete.
        acceptThread.join();
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished.swap(sessions);
        }
        // Also outside the lock, since a session may still need the mutex to finish its current
        // request.
        for (auto& session : finished) {
            session.join();
        }
        boost::system::error_code ignored;
        // Closed last, when the accept thread no longer uses it.
        acceptor.close(ignored);
    }

    // Answers the requests of one connection in turn until the client closes it, an error occurs,
    // the service stops or a fault ends it.
    void serve(tcp::socket& socket)
    {
        // Lives as long as the connection, because one read may already take in the first bytes of
        // the next request; a new buffer for each request would lose them.
        boost::beast::flat_buffer buffer;
        for (;;) {
            Request request;
            boost::system::error_code ec;
            http::read(socket, buffer, request, ec);
            if (ec) {
                break;
            }
            std::string raw;
            const std::optional<Response> response = answer(request, raw);
            // Checked before the missing response, as answer() returns none for a raw reply too.
            // The connection ends after the bytes, whatever the request said about keep-alive.
            if (!raw.empty()) {
                boost::asio::write(socket, boost::asio::buffer(raw), ec);
                break;
            }
            if (!response) {
                break;
            }
            http::write(socket, *response, ec);
            if (ec || !request.keep_alive()) {
                break;
            }
        }
        boost::system::error_code ignored;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
    }

    // The reply to one request; none when the connection is to be dropped or when `raw`
    // receives the bytes of a raw reply.
    std::optional<Response> answer(const Request& request, std::string& raw)
    {
        RecordedRequest record;
        record.method = std::string(request.method_string());
        record.target = std::string(request.target());
        for (const auto& field : request) {
            // When a header is sent more than once, the last value is the one kept.
            record.headers[lowerCase(std::string(field.name_string()))] = std::string(field.value());
        }
        record.body = request.body();
        record.received = std::chrono::steady_clock::now();
        const Route target = route(record.method, record.target);
        record.endpoint = target.endpoint;

        Behaviour behaviour;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Recorded before any fault or reply, so dropped and delayed requests are counted too,
            // and waitForRequests() can return while the reply is still pending.
            received.push_back(record);
            // A copy, so a setting changed while this request waits affects only later requests.
            // An endpoint without settings gets a default entry, which means the regular reply.
            behaviour = behaviours[target.endpoint];
            changed.notify_all();
        }
        std::optional<CannedReply> applied;
        // The state changes here, before the fault, and the reply is kept for later. With a delay
        // on UpdateChecksum, registeredChecksum() already shows the new value while the client is
        // still waiting.
        if (behaviour.applyFirst) {
            applied = regularReply(target, record);
        }
        if (behaviour.stopService) {
            // Only goAway() will do here, as this runs on a session thread that stop() would try
            // to join.
            goAway();
            return std::nullopt;
        }
        if (behaviour.delay.count() > 0) {
            std::unique_lock<std::mutex> lock(mutex);
            // The wait releases the mutex, so other requests are served meanwhile. They notify the
            // same condition variable, but the predicate lets only the end of the service cut the
            // delay short.
            changed.wait_for(lock, behaviour.delay, [this] { return stopping; });
            if (stopping) {
                return std::nullopt;
            }
        }
        if (behaviour.drop) {
            return std::nullopt;
        }
        if (!behaviour.raw.empty()) {
            raw = behaviour.raw;
            return std::nullopt;
        }
        // An applied reply wins over a canned one. With a canned reply alone, regularReply() is
        // not run: an overridden login records no credentials and issues no token.
        const CannedReply reply = applied           ? *applied
                                  : behaviour.reply ? *behaviour.reply
                                                    : regularReply(target, record);

        Response response;
        response.version(request.version());
        response.result(reply.status);
        // With no reason set, the library writes the standard phrase of the status code.
        if (!reply.reason.empty()) {
            response.reason(reply.reason);
        }
        if (!reply.contentType.empty()) {
            response.set(http::field::content_type, reply.contentType);
        }
        response.body() = reply.body;
        response.keep_alive(request.keep_alive());
        // Sets Content-Length from the body, so it has to come after the body is assigned; without
        // it the client could not tell where the reply ends on a connection that stays open.
        response.prepare_payload();
        return response;
    }

    // Holds the mutex for the whole reply. The helpers it calls, such as login() and
    // updateChecksum(), rely on that and must not lock again, because std::mutex is not recursive.
    CannedReply regularReply(const Route& target, const RecordedRequest& request)
    {
        std::lock_guard<std::mutex> lock(mutex);
        switch (target.endpoint) {
        case Endpoint::PublicKey:
            return jsonReply({{"publicKey", serverKeys().publicKeySpki}});
        case Endpoint::Version:
            return textReply(version);
        case Endpoint::Token:
            return login(request);
        case Endpoint::Refresh: {
            const auto user = authorizedUser(request);
            const auto found = liveRefreshTokens.find(request.body);
            // A refresh needs both tokens of one user: the access token in the Authorization
            // header and the refresh token as the plain body.
            if (!user || found == liveRefreshTokens.end() || found->second != *user) {
                return errorReply(401, "E_REFRESH", "Refresh refused", "unknown refresh token");
            }
            // A refresh token works once. After "refresh-1" was traded for "refresh-2", sending
            // "refresh-1" again gives 401. Access tokens issued earlier stay valid.
            liveRefreshTokens.erase(found);
            // The lookup finds the account, since tokens are issued only for entries of `accounts`
            // and none is ever removed.
            return issueTokens(*account(*user));
        }
        case Endpoint::NewUid:
            if (!authorizedUser(request)) {
                return errorReply(401, "E_AUTH", "Not authorized", "no valid bearer token");
            }
            // The uid does not advance by itself; each request gets the same one until
            // setNextUid() changes it.
            return textReply(nextUid);
        case Endpoint::UpdateChecksum:
            return updateChecksum(target, request);
        case Endpoint::CheckChecksum: {
            if (!authorizedUser(request)) {
                return errorReply(401, "E_AUTH", "Not authorized", "no valid bearer token");
            }
            const auto found = checksums.find(target.uid);
            // A uid without a checksum gives 404, a different checksum 400, and only an exact
            // match "true".
            if (found == checksums.end()) {
                return {404, {}, "text/plain", ""};
            }
            if (found->second != target.checksum) {
                return errorReply(400, "E_CHECKSUM", "Checksum mismatch", "not the registered checksum");
            }
            return textReply("true");
        }
        case Endpoint::Unknown:
            break;
        }
        return {404, {}, "text/plain", ""};
    }

    const StandInAccount* account(const std::string& username) const
    {
        for (const auto& candidate : accounts) {
            if (candidate.username == username) {
                return &candidate;
            }
        }
        return nullptr;
    }

    // The user a bearer token was issued to, or nothing when the header is absent, has another
    // scheme or carries an unknown token. The prefix is compared with its case, so "bearer x" is
    // refused.
    std::optional<std::string> authorizedUser(const RecordedRequest& request) const
    {
        const std::string authorization = request.header("Authorization");
        const std::string prefix = "Bearer ";
        if (authorization.rfind(prefix, 0) != 0) {
            return std::nullopt;
        }
        const auto found = liveAccessTokens.find(authorization.substr(prefix.size()));
        return found == liveAccessTokens.end() ? std::nullopt : std::optional<std::string>(found->second);
    }

    CannedReply login(const RecordedRequest& request)
    {
        std::string plain;
        try {
            plain = decryptBase64(serverKeys().privateKeyPkcs1, request.body);
        } catch (const std::exception&) {
            return errorReply(400, "E_CYPHER", "Unreadable credentials", "decryption failed");
        }
        // Kept before the accounts are checked, so a refused login appears in
        // decryptedCredentials() as well; a body that cannot be decrypted does not.
        credentials.push_back(plain);
        for (const auto& candidate : accounts) {
            // Compares the whole text instead of splitting it at the colon, so passwords may
            // contain colons themselves.
            if (plain == candidate.username + ":" + candidate.password) {
                return issueTokens(candidate);
            }
        }
        return errorReply(401, "E_LOGIN", "Login refused", "unknown user or wrong password");
    }

    // Builds a token in the three-part JWT form and notes it as live. The last part is fixed text,
    // not a signature: authorizedUser() recognises a token by looking up the whole string.
    CannedReply issueTokens(const StandInAccount& user)
    {
        // The number goes into the "jti" claim and the refresh token, so two logins of the same
        // user give different tokens. The first login yields "refresh-1", the next "refresh-2".
        ++tokenCounter;
        const nlohmann::json header = {{"alg", "RS256"}, {"typ", "JWT"}};
        const nlohmann::json claims = {{"sub", user.username},
                                       {"name", user.fullName},
                                       {"permissions", user.permissions},
                                       {"role", user.role},
                                       {"jti", tokenCounter}};
        const std::string accessToken =
            toBase64Url(header.dump()) + "." + toBase64Url(claims.dump()) + "." + toBase64Url("stand-in");
        const std::string refreshToken = "refresh-" + std::to_string(tokenCounter);
        liveAccessTokens[accessToken] = user.username;
        liveRefreshTokens[refreshToken] = user.username;
        lastAccessToken = accessToken;
        return jsonReply({{"accessToken", accessToken},
                          {"expires", tokenLifetime},
                          {"refreshToken", refreshToken},
                          {"tokenType", "Bearer"}});
    }

    CannedReply updateChecksum(const Route& target, const RecordedRequest& request)
    {
        if (!authorizedUser(request)) {
            return errorReply(401, "E_AUTH", "Not authorized", "no valid bearer token");
        }
        // The signature covers the body bytes as received, so it is checked on them before any
        // parsing.
        if (!verifySignature(clientPublicKey, request.body, request.header("X-Signature"))) {
            return errorReply(401, "E_SIGNATURE", "Invalid signature", "X-Signature does not match the body");
        }
        // With exceptions turned off, malformed JSON gives a discarded value, which is not an
        // object and so ends in the 400 below.
        const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("checksum") || !body["checksum"].is_string()) {
            return errorReply(400, "E_BODY", "Bad body", "no checksum");
        }
        checksums[target.uid] = body["checksum"].get<std::string>();
        return textReply("");
    }
};

DataServiceStandIn::DataServiceStandIn() : m_impl(std::make_unique<Impl>()) {}

DataServiceStandIn::~DataServiceStandIn()
{
    // The threads use Impl and must be joined before it goes; destroying a std::thread that is
    // still joinable ends the program.
    m_impl->stop();
}

std::string DataServiceStandIn::baseAddress() const
{
    return "http://127.0.0.1:" + std::to_string(m_impl->port);
}

unsigned short DataServiceStandIn::port() const
{
    return m_impl->port;
}

void DataServiceStandIn::stop()
{
    m_impl->stop();
}

void DataServiceStandIn::addAccount(StandInAccount account)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->accounts.push_back(std::move(account));
}

void DataServiceStandIn::setVersion(std::string version)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->version = std::move(version);
}

void DataServiceStandIn::setTokenLifetime(nlohmann::json expires)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->tokenLifetime = std::move(expires);
}

void DataServiceStandIn::setClientPublicKey(std::string publicKeyPem)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->clientPublicKey = std::move(publicKeyPem);
}

void DataServiceStandIn::setNextUid(std::string uid)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->nextUid = std::move(uid);
}

void DataServiceStandIn::registerChecksum(const std::string& uid, const std::string& checksum)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->checksums[uid] = checksum;
}

void DataServiceStandIn::overrideReply(Endpoint endpoint, CannedReply reply)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Changes only this field, as the other setters change only theirs, so settings add up until
    // restoreRegularReply(). After delayReplyAfterApplying(), for example, the request is still
    // applied first and that reply is sent instead of this one.
    m_impl->behaviours[endpoint].reply = std::move(reply);
}

void DataServiceStandIn::delayReply(Endpoint endpoint, std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->behaviours[endpoint].delay = delay;
}

void DataServiceStandIn::dropConnection(Endpoint endpoint)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->behaviours[endpoint].drop = true;
}

void DataServiceStandIn::delayReplyAfterApplying(Endpoint endpoint, std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->behaviours[endpoint].delay = delay;
    m_impl->behaviours[endpoint].applyFirst = true;
}

void DataServiceStandIn::dropConnectionAfterApplying(Endpoint endpoint)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->behaviours[endpoint].drop = true;
    m_impl->behaviours[endpoint].applyFirst = true;
}

void DataServiceStandIn::stopAfterApplying(Endpoint endpoint)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->behaviours[endpoint].stopService = true;
    m_impl->behaviours[endpoint].applyFirst = true;
}

void DataServiceStandIn::sendRawReply(Endpoint endpoint, std::string bytes)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->behaviours[endpoint].raw = std::move(bytes);
}

void DataServiceStandIn::restoreRegularReply(Endpoint endpoint)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Removing the entry clears all settings of the endpoint at once; state changed by earlier
    // requests remains.
    m_impl->behaviours.erase(endpoint);
}

std::vector<RecordedRequest> DataServiceStandIn::requests() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->received;
}

std::vector<RecordedRequest> DataServiceStandIn::requestsTo(Endpoint endpoint) const
{
    std::vector<RecordedRequest> selected;
    // Works on the copy that requests() makes under the lock. Taking the mutex here as well would
    // deadlock.
    for (const auto& request : requests()) {
        if (request.endpoint == endpoint) {
            selected.push_back(request);
        }
    }
    return selected;
}

std::size_t DataServiceStandIn::count(Endpoint endpoint) const
{
    return requestsTo(endpoint).size();
}

bool DataServiceStandIn::waitForRequests(Endpoint endpoint, std::size_t wanted, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    // Counts from the start of the service, not from this call, so requests that came earlier
    // satisfy it at once. The predicate is checked once more at the timeout, and its result is
    // returned.
    return m_impl->changed.wait_for(lock, timeout, [&] {
        return static_cast<std::size_t>(std::count_if(m_impl->received.begin(), m_impl->received.end(),
                                                      [&](const auto& r) { return r.endpoint == endpoint; })) >= wanted;
    });
}

std::vector<std::string> DataServiceStandIn::decryptedCredentials() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->credentials;
}

std::optional<std::string> DataServiceStandIn::registeredChecksum(const std::string& uid) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    const auto found = m_impl->checksums.find(uid);
    return found == m_impl->checksums.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::string DataServiceStandIn::lastAccessToken() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->lastAccessToken;
}

} // namespace Vostra::TestSupport
