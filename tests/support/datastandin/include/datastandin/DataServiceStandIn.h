#pragma once
// A stand-in for the Data Service, started by a test on 127.0.0.1 (a free port chosen by the
// system). It answers the requests of the Data Service client like the real service: public
// key, version, login with RSA-encrypted credentials, token refresh, new record uids, signed
// checksum registration and checksum validation. Every request is kept for the test to look
// at, and each endpoint can be told to answer otherwise, to wait, or to drop the connection.

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vostra::TestSupport {

enum class Endpoint { PublicKey, Version, Token, Refresh, NewUid, UpdateChecksum, CheckChecksum, Unknown };

// What the stand-in received, as it arrived.
struct RecordedRequest {
    Endpoint endpoint = Endpoint::Unknown;
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    std::chrono::steady_clock::time_point received;

    // The value of a header, empty when it was not sent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

// A reply to send instead of the regular one.
struct CannedReply {
    unsigned status = 200;
    std::string reason;                           // empty: the usual phrase of the status
    std::string contentType = "application/json"; // empty: no Content-Type header
    std::string body;
};

// An error reply with the service's JSON error body.
CannedReply errorReply(unsigned status, const std::string& code, const std::string& description,
                       const std::string& details = "details", const std::string& correlationId = "correlation-1");

struct StandInAccount {
    std::string username;
    std::string password;
    std::string fullName;
    std::string role;
    nlohmann::json permissions = nlohmann::json::array(); // the "permissions" claim as sent
};

class DataServiceStandIn {
public:
    // Listens on 127.0.0.1 at once; the server's key pair is serverKeys().
    DataServiceStandIn();
    ~DataServiceStandIn();
    DataServiceStandIn(const DataServiceStandIn&) = delete;
    DataServiceStandIn& operator=(const DataServiceStandIn&) = delete;

    // "http://127.0.0.1:<port>"
    std::string baseAddress() const;
    unsigned short port() const;

    // Closes the listening socket and every open connection; later requests are refused.
    void stop();

    // Configuration (any thread, any time).
    void addAccount(StandInAccount account);
    void setVersion(std::string version);
    // The "expires" value of the next token replies, as JSON (a number, or anything else).
    void setTokenLifetime(nlohmann::json expires);
    // The public key (SPKI PEM) that "X-Signature" is checked against.
    void setClientPublicKey(std::string publicKeyPem);
    void setNextUid(std::string uid);
    void registerChecksum(const std::string& uid, const std::string& checksum);

    void overrideReply(Endpoint endpoint, CannedReply reply);
    void delayReply(Endpoint endpoint, std::chrono::milliseconds delay);
    void dropConnection(Endpoint endpoint);
    // Faults after the request took effect (a checksum registered, a uid handed out): the
    // reply comes only after `delay`, the connection closes without a reply, or the whole
    // service goes away (as stop() does) before replying. In each case, the request itself
    // was applied.
    void delayReplyAfterApplying(Endpoint endpoint, std::chrono::milliseconds delay);
    void dropConnectionAfterApplying(Endpoint endpoint);
    void stopAfterApplying(Endpoint endpoint);
    // Replies with these bytes as they stand (status line, headers and body, however wrong),
    // then closes the connection.
    void sendRawReply(Endpoint endpoint, std::string bytes);
    void restoreRegularReply(Endpoint endpoint);

    // What was received.
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(Endpoint endpoint) const;
    std::size_t count(Endpoint endpoint) const;
    // Blocks until `count` requests reached the endpoint or the timeout passed.
    bool waitForRequests(Endpoint endpoint, std::size_t count, std::chrono::milliseconds timeout) const;
    // The credentials of each login, as decrypted with the server's private key.
    std::vector<std::string> decryptedCredentials() const;
    std::optional<std::string> registeredChecksum(const std::string& uid) const;
    // The access token issued last, empty before any login.
    std::string lastAccessToken() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Vostra::TestSupport
