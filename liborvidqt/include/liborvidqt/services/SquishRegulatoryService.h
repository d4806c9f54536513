#pragma once

#include "libelectronicrecords/IFileService.h"
#include "libelectronicrecords/IUserService.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt {

// A regulated service whose answers come from a GUI-test script: the script calls the
// public slots to store the outcome of the next login and of the next file-service call
// of each kind. A call takes the answer stored for its kind, waiting on its own thread
// until the script stores one.
class SquishRegulatoryService : public QObject,
                                public LibElectronicRecords::IFileService,
                                public LibElectronicRecords::IUserService {
    Q_OBJECT

public:
    // Parse errors of forced permission lists are written, one line each, to `messages`.
    explicit SquishRegulatoryService(QObject* parent = nullptr, std::wostream& messages = std::wcout);

    LibElectronicRecords::ServiceTask<LibElectronicRecords::User> login(const std::wstring& username,
                                                                        const std::wstring& password) override;
    bool isRegulated() override;
    void connectLoggedOut(std::function<void()> callback) override;

    LibElectronicRecords::ServiceTask<std::wstring> new_uid() override;
    LibElectronicRecords::ServiceTask<void> updateChecksum(const std::wstring& uid,
                                                           const std::wstring& checksum) override;
    LibElectronicRecords::ServiceTask<void> checkThatChecksumIsValid(const std::wstring& uid,
                                                                     const std::wstring& checksum) override;

public slots:
    // permissions: display names separated by commas.
    void forceLoginWithUser(const QString& username, const QString& password, const QString& permissions = QString(),
                            const QString& role = QStringLiteral("SuperUser"));
    void validateNewUid(const QString& new_uid);
    void failNewUid(const QString& error_message);
    void validateUpdateChecksum();
    void failUpdateChecksum(const QString& error_message);
    void validateCheckThatChecksumIsValid();
    void failCheckThatChecksumIsValid(const QString& error_message);

private:
    struct ForcedLogin {
        std::wstring username;
        std::wstring password;
        std::vector<LibElectronicRecords::Permission> permissions;
        std::wstring role;
    };

    std::vector<LibElectronicRecords::Permission> parsePermissionList(const QString& permissions);

    template <class Answer> void store(std::optional<Answer>& member, Answer answer);
    template <class Answer> Answer take(std::optional<Answer>& member);

    std::wostream& m_messages;
    std::mutex m_mutex;
    std::condition_variable m_answer_stored;
    std::optional<ForcedLogin> m_forced_login;
    std::optional<tl::expected<std::wstring, std::wstring>> m_new_uid_answer;
    std::optional<tl::expected<void, std::wstring>> m_update_checksum_answer;
    std::optional<tl::expected<void, std::wstring>> m_check_checksum_answer;
};

} // namespace Vostra::LibOrvidQt
