#pragma once

#include "libelectronicrecords/IFileService.h"
#include "libelectronicrecords/IUserService.h"
#include "libelectronicrecords/ServiceTasks.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A user and file service for save tests: regulated or not, handing out a fixed uid and
// accepting or refusing checksums as the test says; it keeps one registered checksum per uid,
// answers checks from it (or as unreachable), and records what it was asked.
class SavingServices : public Vostra::LibElectronicRecords::IUserService,
                       public Vostra::LibElectronicRecords::IFileService {
public:
    using GenericError = Vostra::LibElectronicRecords::GenericError;
    template <class T> using ServiceTask = Vostra::LibElectronicRecords::ServiceTask<T>;

    explicit SavingServices(bool regulated) : m_regulated(regulated) {}

    ServiceTask<Vostra::LibElectronicRecords::User> login(const std::wstring&, const std::wstring&) override
    {
        return tl::unexpected<GenericError>(GenericError(L"no login here"));
    }
    bool isRegulated() override { return m_regulated; }
    void connectLoggedOut(std::function<void()>) override {}

    ServiceTask<std::wstring> new_uid() override
    {
        std::lock_guard lock(m_mutex);
        ++new_uid_calls;
        if (uid_refusal) {
            return tl::unexpected<GenericError>(GenericError(*uid_refusal));
        }
        return tl::expected<std::wstring, GenericError>(next_uid);
    }
    ServiceTask<void> updateChecksum(const std::wstring& uid, const std::wstring& checksum) override
    {
        std::lock_guard lock(m_mutex);
        registered.emplace_back(uid, checksum);
        if (checksum_refusal && !apply_refused_registration) {
            return Vostra::LibElectronicRecords::error(GenericError(*checksum_refusal));
        }
        current[uid] = checksum;
        if (checksum_refusal) {
            return Vostra::LibElectronicRecords::error(GenericError(*checksum_refusal));
        }
        return Vostra::LibElectronicRecords::ok();
    }
    ServiceTask<void> checkThatChecksumIsValid(const std::wstring& uid, const std::wstring& checksum) override
    {
        std::lock_guard lock(m_mutex);
        checked.emplace_back(uid, checksum);
        using Vostra::LibElectronicRecords::ErrorCodes;
        if (check_unreachable) {
            return Vostra::LibElectronicRecords::error(GenericError(ErrorCodes::RequestFailed, L"connection refused"));
        }
        const auto found = current.find(uid);
        if (found == current.end() || found->second != checksum) {
            return Vostra::LibElectronicRecords::error(GenericError(L"http error : 400 Bad Request"));
        }
        return Vostra::LibElectronicRecords::ok();
    }

    std::wstring next_uid = L"b1946ac9-2c5e-4a8e-9d5a-0f8e7c6b5a49";
    std::optional<std::wstring> uid_refusal;
    std::optional<std::wstring> checksum_refusal;
    // A refused registration that the service applied all the same (its reply went astray).
    bool apply_refused_registration = false;
    bool check_unreachable = false;
    std::map<std::wstring, std::wstring> current;
    std::vector<std::pair<std::wstring, std::wstring>> checked;
    int new_uid_calls = 0;
    std::vector<std::pair<std::wstring, std::wstring>> registered;

private:
    bool m_regulated;
    std::mutex m_mutex;
};
