#pragma once
// The user service and file service of the regulated mode: the client of the Data Service.

#include "libelectronicrecords/IFileService.h"
#include "libelectronicrecords/IUserService.h"
#include "libutils/Pimpl.h"

#include <chrono>
#include <string>

namespace Vostra::LibElectronicRecords {

class OrvidDataServiceApiImpl;

// Talks to the Data Service at `baseAddress`: checks its version, logs users in with
// credentials encrypted by the server's public key, refreshes the login at nine tenths of
// the token lifetime, and obtains record uids and registers and checks file checksums.
// Every call returns at once; its task holds the result or a service error.
class OrvidDataServiceApi : public IUserService, public IFileService {
public:
    // `baseAddress`: absolute http or https address; throws when the HTTP client refuses it.
    // `signingKeyPem`: the RSA private key that signs checksum registrations (may be empty;
    // then those registrations fail and nothing is sent). `requestTimeout`: how long each
    // request waits for its reply (30 s unless a test says otherwise); a reply that does not
    // come in time fails the call as a failed exchange (RequestFailed). No request is sent here.
    OrvidDataServiceApi(const std::string& baseAddress, std::string signingKeyPem,
                        std::chrono::milliseconds requestTimeout = std::chrono::seconds(30));
    // Cancels a pending refresh; a refresh request still under way no longer touches the client.
    ~OrvidDataServiceApi() override;

    // Fetches the server's public key, then checks that the server runs the accepted version.
    ServiceTask<void> initialize();

    ServiceTask<User> login(const std::wstring& username, const std::wstring& password) override;
    bool isRegulated() override { return true; }
    void connectLoggedOut(std::function<void()> callback) override;

    ServiceTask<std::wstring> new_uid() override;
    ServiceTask<void> updateChecksum(const std::wstring& uid, const std::wstring& checksum) override;
    ServiceTask<void> checkThatChecksumIsValid(const std::wstring& uid, const std::wstring& checksum) override;

private:
    etl::utils::pimpl<OrvidDataServiceApiImpl> m_impl;
};

} // namespace Vostra::LibElectronicRecords
