#pragma once

#include "libelectronicrecords/IFileService.h"
#include "libelectronicrecords/IUserService.h"

#include <QDir>

#include <optional>
#include <set>
#include <string>

namespace Vostra::LibOrvidQt::RegulatoryDataService {

// The three test passwords of the fake service, as the installation configures them, and
// where they come from (named in the refusal when they are missing).
struct FakeTestPasswords {
    std::optional<std::wstring> first;
    std::optional<std::wstring> second;
    std::optional<std::wstring> third;
    std::wstring source;
};

// Reads the passwords from "FakeRegulatoryService.ini" in `folder` (the shared data
// folder), group "TestPasswords", keys "first", "second" and "third". A missing or empty
// value stays unset.
FakeTestPasswords readFakeTestPasswords(const QDir& folder);

// A regulated service without a server: it logs users in against the three test
// passwords, hands out random record uids and accepts every checksum. Without all three
// passwords configured it refuses every login.
class FakeRegulatoryService : public LibElectronicRecords::IFileService, public LibElectronicRecords::IUserService {
public:
    explicit FakeRegulatoryService(FakeTestPasswords passwords);

    LibElectronicRecords::ServiceTask<LibElectronicRecords::User> login(const std::wstring& username,
                                                                        const std::wstring& password) override;
    bool isRegulated() override;
    void connectLoggedOut(std::function<void()> callback) override;

    // Unique within this instance; not safe to call concurrently with itself.
    LibElectronicRecords::ServiceTask<std::wstring> new_uid() override;
    LibElectronicRecords::ServiceTask<void> updateChecksum(const std::wstring& uid,
                                                           const std::wstring& checksum) override;
    LibElectronicRecords::ServiceTask<void> checkThatChecksumIsValid(const std::wstring& uid,
                                                                     const std::wstring& checksum) override;

private:
    FakeTestPasswords m_passwords;
    std::set<std::wstring> m_issued_uids;
};

} // namespace Vostra::LibOrvidQt::RegulatoryDataService
