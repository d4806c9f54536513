#pragma once

#include "libelectronicrecords/IFileService.h"
#include "libelectronicrecords/IUserService.h"

namespace Vostra::LibElectronicRecords {

// The research-mode service: no login is required, and every call that only makes sense
// with a Data Service fails at once.
class RuoService : public IFileService, public IUserService {
public:
    ServiceTask<User> login(const std::wstring& username, const std::wstring& password) override;
    bool isRegulated() override;
    void connectLoggedOut(std::function<void()> callback) override;

    ServiceTask<std::wstring> new_uid() override;
    ServiceTask<void> updateChecksum(const std::wstring& uid, const std::wstring& checksum) override;
    ServiceTask<void> checkThatChecksumIsValid(const std::wstring& uid, const std::wstring& checksum) override;
};

} // namespace Vostra::LibElectronicRecords
