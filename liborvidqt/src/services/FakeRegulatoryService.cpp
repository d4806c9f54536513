/*
 * Stands in for a regulatory service without any connection: logins are checked against three
 * passwords from an ini file, and checksum requests succeed at once. readFakeTestPasswords() loads
 * the passwords and the file path, which the service keeps for its whole life. The password chosen
 * at login decides which permissions the user gets. Issued uids are remembered so that one service
 * object does not hand out the same uid twice.
 */
#include "liborvidqt/services/FakeRegulatoryService.h"

#include <QSettings>

#include <random>

namespace Vostra::LibOrvidQt::RegulatoryDataService {

using namespace LibElectronicRecords;

namespace {

const QString settingsFileName = QStringLiteral("FakeRegulatoryService.ini");

// A missing key and an empty value both give nullopt, so login() can treat them alike as not
// configured.
std::optional<std::wstring> readPassword(const QSettings& settings, const QString& key)
{
    const QString value = settings.value(key).toString();
    if (value.isEmpty()) {
        return std::nullopt;
    }
    return value.toStdWString();
}

std::wstring randomUid()
{
    static const std::wstring alphabet = L"abcdefghijklmnopqrstuvwxyz";
    std::random_device source;
    std::mt19937 generator(source());
    // Both bounds are inclusive, hence the size minus one; the full size would index past the last
    // letter.
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
    std::wstring uid(20, L' ');
    for (auto& character : uid) {
        character = alphabet[letter(generator)];
    }
    return uid;
}

} // namespace

// Reads the group [TestPasswords] of the ini file in the folder. A missing file is no error here:
// the passwords stay unset and login() reports it.
FakeTestPasswords readFakeTestPasswords(const QDir& folder)
{
    const QString path = folder.absoluteFilePath(settingsFileName);
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("TestPasswords"));
    return FakeTestPasswords{readPassword(settings, QStringLiteral("first")),
                             readPassword(settings, QStringLiteral("second")),
                             readPassword(settings, QStringLiteral("third")), path.toStdWString()};
}

FakeRegulatoryService::FakeRegulatoryService(FakeTestPasswords passwords) : m_passwords(std::move(passwords)) {}

// Any user name is accepted, and it serves as both of the first two fields of the returned user.
// Only the password is compared.
ServiceTask<User> FakeRegulatoryService::login(const std::wstring& username, const std::wstring& password)
{
    using Result = tl::expected<User, GenericError>;
    // All three must be set, even if the given password would match one of them. This also makes
    // the dereferences below valid.
    if (!m_passwords.first || !m_passwords.second || !m_passwords.third) {
        return tl::unexpected(
            GenericError(L"The fake regulatory service has no test passwords: set \"first\", \"second\" and \"third\" "
                         L"in group [TestPasswords] of " +
                         m_passwords.source));
    }
    std::vector<Permission> permissions;
    if (password == *m_passwords.first) {
        // Grants each permission value from 0 to ManageUsers inclusive. A permission placed after
        // ManageUsers in the enumeration would not be granted here.
        for (std::int32_t value = 0; value <= static_cast<std::int32_t>(Permission::ManageUsers); ++value) {
            permissions.push_back(static_cast<Permission>(value));
        }
    } else if (password == *m_passwords.second) {
        // The passwords are compared in order, so if the first and second were equal, the full set
        // above would win.
        permissions = {Permission::RunExperiment, Permission::ValidateExperiment, Permission::GeneratePdfReport};
    } else if (password != *m_passwords.third) {
        return tl::unexpected(GenericError(ErrorCodes::Generic, std::wstring()));
    }
    // A login with the third password arrives here with an empty permission list.
    return Result(User{username, username, std::move(permissions), L"Super User"});
}

bool FakeRegulatoryService::isRegulated()
{
    return true;
}

// The callback is dropped, because this service never reports a logout.
void FakeRegulatoryService::connectLoggedOut(std::function<void()>) {}

ServiceTask<std::wstring> FakeRegulatoryService::new_uid()
{
    std::wstring uid = randomUid();
    // Draws again on a repeat. The set belongs to this object, so uids from earlier runs are not
    // known to it.
    while (m_issued_uids.count(uid) != 0) {
        uid = randomUid();
    }
    m_issued_uids.insert(uid);
    return tl::expected<std::wstring, GenericError>(std::move(uid));
}

ServiceTask<void> FakeRegulatoryService::updateChecksum(const std::wstring&, const std::wstring&)
{
    return ok();
}

ServiceTask<void> FakeRegulatoryService::checkThatChecksumIsValid(const std::wstring&, const std::wstring&)
{
    return ok();
}

} // namespace Vostra::LibOrvidQt::RegulatoryDataService
