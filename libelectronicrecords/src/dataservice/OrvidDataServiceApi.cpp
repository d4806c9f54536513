/*
 * Runs the client side of a Data Service session: it fetches the server's public key, exchanges
 * encrypted credentials for tokens, keeps those tokens fresh and makes the uid and checksum
 * requests with them. OrvidDataServiceApi only converts arguments and forwards; the work is done
 * in OrvidDataServiceApiImpl. initialize has to store the key before login can work, and login has
 * to store tokens before the record methods send anything. Requests go through restApi and their
 * chains are counted by pending. The timer's thread calls refreshToken, so key, tokens and login
 * counter are shared between threads under one mutex.
 */
#include "libelectronicrecords/dataservice/OrvidDataServiceApi.h"

#include "dataservice/PendingTasks.h"
#include "dataservice/RefreshTimer.h"
#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/dataservice/MessageBodies.h"
#include "libelectronicrecords/dataservice/RecordPatterns.h"
#include "libelectronicrecords/dataservice/RestApi.h"
#include "libelectronicrecords/dataservice/RsaHelpers.h"
#include "libelectronicrecords/dataservice/TokenClaims.h"
#include "libutils/TextConversion.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <mutex>
#include <optional>

namespace Vostra::LibElectronicRecords {
namespace {

using Headers = Impl::RestApi::Headers;

// The tokens of a token reply together with the user their claims name.
struct SignedIn {
    LoginTokens tokens;
    User user;
};

// Called from a catch block, so a failing conversion is answered with a fixed text; otherwise its
// exception would leave readSignedIn in place of the error value being built.
std::wstring exceptionText(const std::exception& exception)
{
    try {
        return LibUtils::utf8ToWide(exception.what());
    } catch (const std::exception&) {
        return L"(exception text is not UTF-8)";
    }
}

// A token reply is only good when the user can be read from its access token as well.
tl::expected<SignedIn, GenericError> readSignedIn(const nlohmann::json& reply)
{
    // Three steps follow, each ending the function with its own error: parse the reply, decode the
    // claims of the access token, build the user from those claims. The tokens are moved into the
    // result only at the end, because the second step still reads them.
    auto tokens = readLoginTokens(reply);
    if (!tokens) {
        return tl::unexpected(std::move(tokens.error()));
    }
    nlohmann::json claims;
    try {
        claims = Impl::decodeTokenClaims(tokens->accessToken);
    } catch (const std::exception& exception) {
        return tl::unexpected(
            GenericError(ErrorCodes::InvalidReply, L"Unable to read the access token: " + exceptionText(exception)));
    }
    auto user = readUser(claims);
    if (!user) {
        return tl::unexpected(std::move(user.error()));
    }
    return SignedIn{std::move(*tokens), std::move(*user)};
}

// The uid is checked on arrival against the pattern every later use of it requires, so that a
// file is never saved under a uid whose checksum could not be registered.
tl::expected<std::wstring, GenericError> readUid(const std::string& reply)
{
    std::wstring uid;
    try {
        uid = LibUtils::utf8ToWide(reply);
    } catch (const std::exception&) {
        return tl::unexpected(GenericError(ErrorCodes::InvalidReply, L"the new uid is not UTF-8 text"));
    }
    // Nothing is trimmed beforehand, so a reply of abc-1 passes while abc-1 followed by a line
    // feed is refused, as is an empty reply.
    if (!Impl::isRecordUid(uid)) {
        return tl::unexpected(GenericError(
            ErrorCodes::InvalidReply, L"the new uid is not a record uid (letters, digits, - and _, at most 128)"));
    }
    return uid;
}

// Gives a refusal the same return type as a request. The task already holds its error and nothing
// is sent, so pending does not need to track it.
template <class T> ServiceTask<T> failed(GenericError error)
{
    return ServiceTask<T>(tl::unexpected(std::move(error)));
}

// Refusals of a uid or checksum before anything is sent; empty when both are usable.
std::optional<GenericError> refusedRecord(const std::wstring& uid, const std::wstring& checksum,
                                          const wchar_t* emptyChecksumText)
{
    // The two empty cases come first to get messages of their own; isRecordUid and isChecksum
    // would refuse empty text too, but only as malformed.
    if (uid.empty()) {
        return GenericError(L"the uid passed is empty");
    }
    if (checksum.empty()) {
        return GenericError(emptyChecksumText);
    }
    if (!Impl::isRecordUid(uid)) {
        return GenericError(L"the uid passed is not a record uid (letters, digits, - and _, at most 128)");
    }
    if (!Impl::isChecksum(checksum)) {
        return GenericError(L"the checksum passed is not 32 lower-case hexadecimal digits");
    }
    return std::nullopt;
}

// Percent-encodes the UTF-8 form, so that a / in the text would become %2F and not start another
// path segment. A uid or checksum that has passed refusedRecord holds only unreserved characters
// and comes out unchanged.
std::string pathSegment(const std::wstring& text)
{
    return utility::conversions::to_utf8string(
        web::uri::encode_data_string(utility::conversions::to_string_t(LibUtils::wideToUtf8(text))));
}

} // namespace

class OrvidDataServiceApiImpl {
public:
    OrvidDataServiceApiImpl(const std::string& baseAddress, std::string signingKey,
                            std::chrono::milliseconds requestTimeout)
        : restApi(baseAddress, std::move(signingKey), requestTimeout)
    {
    }

    // No step of a request outlives the client: the refresh is stopped first (so that its end
    // fires nothing), then every request under way is cancelled and its last steps awaited.
    ~OrvidDataServiceApiImpl()
    {
        refreshTimer.stop();
        restApi.cancelPending();
        pending.waitUntilNone(std::chrono::seconds(5));
    }

    OrvidDataServiceApiImpl(const OrvidDataServiceApiImpl&) = delete;
    OrvidDataServiceApiImpl& operator=(const OrvidDataServiceApiImpl&) = delete;

    ServiceTask<void> initialize()
    {
        // track gets the whole chain and not just the request, so that the steps capturing this
        // are counted too and the destructor waits for them. The key is stored before the version
        // is asked for; an error in fetching or reading the key skips both steps.
        return pending.track(restApi.requestJson("api/authorize/public-key", L"GET", boost::none, boost::none, false)
                                 .and_then_basic(readPublicKey)
                                 .then_map_basic([this](std::string key) { setPublicKey(std::move(key)); })
                                 .and_then_with_expectedtask([this] { return checkServerVersion(); }));
    }

    ServiceTask<User> login(const std::string& username, const std::string& password)
    {
        // Without the key that initialize stores there is nothing to encrypt with, so the login is
        // refused before any request.
        const auto key = publicKey();
        if (!key) {
            return failed<User>(GenericError(ErrorCodes::RequestFailed, L"no public key available"));
        }
        // Name and password are encrypted as one text, name:password. An encryption error, for
        // instance from a text too long for the key, travels down the chain as its result, and no
        // token request is made.
        return pending.track(
            ServiceTask<std::string>(Impl::encryptWithPublicKey(*key, username + ":" + password))
                .and_then_with_expectedtask(
                    [this](const std::string& credentials) { return requestLoginTokens(credentials); })
                .and_then_basic(readSignedIn)
                .then_map_basic([this](SignedIn signedIn) {
                    // Storing with true counts as a new login, which makes a refresh still under
                    // way for the earlier login outdated. Only the user is handed on; the tokens
                    // stay inside the client.
                    setLoginTokens(std::move(signedIn.tokens), true);
                    return std::move(signedIn.user);
                }));
    }

    // The connection object is not kept, so a callback stays connected as long as the client
    // lives. It runs on the thread that fires the signal: the caller's own for a refused request,
    // the timer's for a failed refresh.
    void connectLoggedOut(std::function<void()> callback) { loggedOut.connect(std::move(callback)); }

    ServiceTask<std::wstring> new_uid()
    {
        if (auto refused = checkLoggedIn(L"create a new uid")) {
            return failed<std::wstring>(std::move(*refused));
        }
        // Dereferencing storedTokens holds here because checkLoggedIn has just found tokens and no
        // method empties loginTokens once it is set. The refresh token travels as the body, the
        // access token in the Authorization header.
        return pending.track(restApi
                                 .requestText("api/electronic-records", L"POST", storedTokens()->refreshToken,
                                              withAuthorization(boost::none), false)
                                 .and_then_basic(readUid));
    }

    ServiceTask<void> updateChecksum(const std::wstring& uid, const std::wstring& checksum)
    {
        // The arguments are checked before the login, so a malformed uid or checksum gives its
        // error without firing loggedOut.
        if (auto refused = refusedRecord(uid, checksum, L"the new checksum passed is empty")) {
            return failed<void>(std::move(*refused));
        }
        if (auto refused = checkLoggedIn(L"update a checksum")) {
            return failed<void>(std::move(*refused));
        }
        // By now the checksum is 32 hexadecimal digits, so it can go into the JSON text without
        // escaping. The signature is made over exactly this string, hence any change to the body
        // has to happen before requestText.
        const std::string body = "{\"checksum\": \"" + LibUtils::wideToUtf8(checksum) + "\"}";
        return pending.track(restApi
                                 .requestText("api/electronic-records/" + pathSegment(uid), L"POST", body,
                                              withAuthorization(Headers{{"Content-Type", "application/json"}}), true)
                                 .then_map_basic(discardValue()));
    }

    ServiceTask<void> checkThatChecksumIsValid(const std::wstring& uid, const std::wstring& checksum)
    {
        if (auto refused = refusedRecord(uid, checksum, L"the checksum passed is empty")) {
            return failed<void>(std::move(*refused));
        }
        if (auto refused = checkLoggedIn(L"check that a checksum is valid")) {
            return failed<void>(std::move(*refused));
        }
        // The reply text is dropped: the caller learns the answer from the task ending in success
        // or in an error. For the uid ab-1 the path is api/electronic-records/ab-1/checksum/, then
        // the 32 digits, then /is-valid.
        return pending.track(restApi
                                 .requestText("api/electronic-records/" + pathSegment(uid) + "/checksum/" +
                                                  pathSegment(checksum) + "/is-valid",
                                              L"GET", boost::none, withAuthorization(boost::none), false)
                                 .then_map_basic(discardValue()));
    }

private:
    // Fires loggedOut and gives the NotLoggedIn error when no tokens are stored.
    std::optional<GenericError> checkLoggedIn(const std::wstring& action)
    {
        if (storedTokens()) {
            return std::nullopt;
        }
        // Fired with the mutex released, since storedTokens holds it only while copying; a
        // callback that calls back into the client therefore does not meet a mutex its own thread
        // has locked.
        loggedOut();
        return GenericError(ErrorCodes::NotLoggedIn, L"Unable to " + action + L" without being logged in before ");
    }

    void setPublicKey(std::string key)
    {
        std::lock_guard<std::mutex> lock(mutex);
        serverPublicKey = std::move(key);
    }

    std::optional<std::string> publicKey() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return serverPublicKey;
    }

    // Returns a copy made under the lock, so a caller keeps a matching pair of tokens even when a
    // refresh replaces the stored ones meanwhile.
    std::optional<LoginTokens> storedTokens() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return loginTokens;
    }

    ServiceTask<std::string> getServerVersion()
    {
        // Before any login there are no tokens, and the request then goes out without an
        // Authorization header; this is the usual case during initialize.
        return restApi.requestText("api/version", L"GET", boost::none, authorizationHeader(), false);
    }

    ServiceTask<void> checkServerVersion()
    {
        return getServerVersion()
            .and_then_basic(errorsIf(isDifferentThan(acceptedDataServiceVersion),
                                     GenericError(ErrorCodes::UnsupportedServerVersion, L"Unsupported server version")))
            .then_map_basic(discardValue());
    }

    ServiceTask<nlohmann::json> requestLoginTokens(const std::string& encryptedCredentials)
    {
        return restApi.requestJson("api/authorize/token", L"POST", encryptedCredentials, boost::none, false);
    }

    // Stores the tokens and lets the timer refresh them at nine tenths of their lifetime,
    // in place of any refresh still pending.
    void setLoginTokens(LoginTokens tokens, bool newLogin)
    {
        // Computed before the tokens are moved into loginTokens, because the parameter must not be
        // read after that.
        const auto delay = refreshDelay(tokens);
        std::uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            loginTokens = std::move(tokens);
            // A login raises the counter, a refresh keeps it. If login 1 has a refresh under way
            // when login 2 is stored, that refresh still carries 1, finds 2 in refreshToken and
            // has its tokens dropped.
            generation = newLogin ? ++loginGeneration : loginGeneration;
        }
        refreshTimer.schedule(delay, [this, generation] { refreshToken(generation); });
    }

    // Runs on the timer's thread. The client's destruction ends the wait, and nothing else is
    // done; the request's own steps are awaited by the destructor.
    void refreshToken(std::uint64_t generation)
    {
        if (checkLoggedIn(L"refresh the token")) {
            return;
        }
        const auto request =
            pending.track(restApi
                              .requestJson("api/authorize/token/refresh", L"POST", storedTokens()->refreshToken,
                                           withAuthorization(boost::none), false)
                              .and_then_basic(readSignedIn));
        // Two layers: the outer optional stays empty when the timer is being stopped, the inner
        // expected holds the new tokens or an error. Stopping ends silently, an error or exception
        // fires loggedOut, and new tokens are stored, which schedules the next refresh.
        std::optional<tl::expected<SignedIn, GenericError>> outcome;
        try {
            outcome = refreshTimer.await(request.task());
        } catch (const std::exception&) {
            outcome = tl::unexpected(GenericError(L"the token refresh failed"));
        }
        if (!outcome) {
            return;
        }
        if (!*outcome) {
            loggedOut();
            return;
        }
        // The comparison is carried out of the locked block in a local because setLoginTokens
        // locks the same mutex, which is not recursive; calling it inside the block would
        // deadlock.
        bool current = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            current = generation == loginGeneration;
        }
        // A login made while the refresh was under way has stored newer tokens of its own.
        if (current) {
            setLoginTokens(std::move((*outcome)->tokens), false);
        }
    }

    boost::optional<Headers> authorizationHeader() const
    {
        const auto tokens = storedTokens();
        if (!tokens) {
            return boost::none;
        }
        return Headers{{"Authorization", "Bearer " + tokens->accessToken}};
    }

    // With stored tokens the result is the caller's headers plus Authorization, replacing one
    // already there; without tokens the headers come back as given. A checksum update thus sends
    // both Content-Type and Authorization.
    boost::optional<Headers> withAuthorization(boost::optional<Headers> headers) const
    {
        const auto authorization = authorizationHeader();
        if (!authorization) {
            return headers;
        }
        if (!headers) {
            return authorization;
        }
        (*headers)["Authorization"] = authorization->at("Authorization");
        return headers;
    }

    Impl::RestApi restApi;
    // Empty until initialize has stored a key.
    std::optional<std::string> serverPublicKey;
    std::optional<LoginTokens> loginTokens;
    // Not covered by the mutex below: a boost::signals2 signal does its own locking.
    boost::signals2::signal<void()> loggedOut;
    mutable std::mutex mutex; // guards serverPublicKey, loginTokens and loginGeneration
    std::uint64_t loginGeneration = 0;
    Impl::PendingTasks pending;
    // Last, so that it is stopped before anything it uses goes away.
    Impl::RefreshTimer refreshTimer;
};

OrvidDataServiceApi::OrvidDataServiceApi(const std::string& baseAddress, std::string signingKeyPem,
                                         std::chrono::milliseconds requestTimeout)
    : m_impl(baseAddress, std::move(signingKeyPem), requestTimeout)
{
}

// Defaulted here, where OrvidDataServiceApiImpl is a complete type, so that m_impl can destroy it.
OrvidDataServiceApi::~OrvidDataServiceApi() = default;

ServiceTask<void> OrvidDataServiceApi::initialize()
{
    return m_impl->initialize();
}

// The wide strings become UTF-8 before they are joined and encrypted, so the server decrypts UTF-8
// bytes.
ServiceTask<User> OrvidDataServiceApi::login(const std::wstring& username, const std::wstring& password)
{
    return m_impl->login(LibUtils::wideToUtf8(username), LibUtils::wideToUtf8(password));
}

void OrvidDataServiceApi::connectLoggedOut(std::function<void()> callback)
{
    m_impl->connectLoggedOut(std::move(callback));
}

ServiceTask<std::wstring> OrvidDataServiceApi::new_uid()
{
    return m_impl->new_uid();
}

ServiceTask<void> OrvidDataServiceApi::updateChecksum(const std::wstring& uid, const std::wstring& checksum)
{
    return m_impl->updateChecksum(uid, checksum);
}

ServiceTask<void> OrvidDataServiceApi::checkThatChecksumIsValid(const std::wstring& uid, const std::wstring& checksum)
{
    return m_impl->checkThatChecksumIsValid(uid, checksum);
}

} // namespace Vostra::LibElectronicRecords
