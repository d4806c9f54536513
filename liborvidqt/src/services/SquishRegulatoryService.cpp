/*
 * Lets a test script play the regulatory service: each request blocks its calling thread until the
 * script has supplied the answer. The script side stores a login, uid or checksum answer through
 * store(), and the service side removes it through take(). One mutex and one condition variable
 * guard the four answer slots. Each slot holds a single answer that serves a single request, so
 * the script must supply a new one for each further call.
 */
#include "liborvidqt/services/SquishRegulatoryService.h"

#include "libelectronicrecords/PermissionNames.h"

#include <QStringList>

namespace Vostra::LibOrvidQt {

using namespace LibElectronicRecords;

namespace {

tl::unexpected<GenericError> failure(std::wstring message)
{
    return tl::unexpected(GenericError(ErrorCodes::Generic, std::move(message)));
}

// Turns a scripted answer into a service result, wrapping the plain error text in a GenericError.
ServiceTask<void> toTask(const tl::expected<void, std::wstring>& answer)
{
    if (!answer) {
        return failure(answer.error());
    }
    return tl::expected<void, GenericError>();
}

tl::expected<void, std::wstring> failed(const QString& message)
{
    return tl::unexpected(message.toStdWString());
}

} // namespace

SquishRegulatoryService::SquishRegulatoryService(QObject* parent, std::wostream& messages)
    : QObject(parent), m_messages(messages)
{
    // Under this name the object can be found with QObject::findChild() below its parent.
    setObjectName(QStringLiteral("SquishRegulatoryService"));
}

// Puts an answer into its slot, replacing one that no request has picked up yet.
template <class Answer> void SquishRegulatoryService::store(std::optional<Answer>& member, Answer answer)
{
    {
        std::lock_guard lock(m_mutex);
        member = std::move(answer);
    }
    // All waiters must be woken because the slots share one condition variable; waking a single
    // thread could reach one that waits for another slot. The lock is released first so that a
    // woken thread can take it.
    m_answer_stored.notify_all();
}

// Waits without a time limit, so the answer must be stored beforehand or come from another thread.
template <class Answer> Answer SquishRegulatoryService::take(std::optional<Answer>& member)
{
    std::unique_lock lock(m_mutex);
    // The predicate handles answers stored before the wait began, spurious wake-ups and wake-ups
    // meant for another slot.
    m_answer_stored.wait(lock, [&member] { return member.has_value(); });
    Answer answer = std::move(*member);
    // A moved-from optional still holds a value, so without this reset the next request would
    // receive an emptied answer.
    member.reset();
    return answer;
}

// Reads a comma-separated list in which spaces around the names are allowed. A name that cannot be
// parsed is written to the message stream and left out, while the rest is kept.
std::vector<Permission> SquishRegulatoryService::parsePermissionList(const QString& permissions)
{
    std::vector<Permission> parsed;
    // Empty parts are kept, so a doubled comma also passes an empty name to parsePermission().
    for (const QString& part : permissions.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        const auto permission = parsePermission(part.trimmed().toStdWString());
        if (permission) {
            parsed.push_back(*permission);
        } else {
            m_messages << permission.error().message << std::endl;
        }
    }
    return parsed;
}

// Sets the credentials that the next login() must match, plus the permissions and role it then
// returns.
void SquishRegulatoryService::forceLoginWithUser(const QString& username, const QString& password,
                                                 const QString& permissions, const QString& role)
{
    store(m_forced_login, ForcedLogin{username.toStdWString(), password.toStdWString(),
                                      parsePermissionList(permissions), role.toStdWString()});
}

void SquishRegulatoryService::validateNewUid(const QString& new_uid)
{
    store(m_new_uid_answer, tl::expected<std::wstring, std::wstring>(new_uid.toStdWString()));
}

// The error text given here reaches the caller of new_uid() through failure().
void SquishRegulatoryService::failNewUid(const QString& error_message)
{
    store(m_new_uid_answer, tl::expected<std::wstring, std::wstring>(tl::unexpect, error_message.toStdWString()));
}

void SquishRegulatoryService::validateUpdateChecksum()
{
    store(m_update_checksum_answer, tl::expected<void, std::wstring>());
}

void SquishRegulatoryService::failUpdateChecksum(const QString& error_message)
{
    store(m_update_checksum_answer, failed(error_message));
}

void SquishRegulatoryService::validateCheckThatChecksumIsValid()
{
    store(m_check_checksum_answer, tl::expected<void, std::wstring>());
}

void SquishRegulatoryService::failCheckThatChecksumIsValid(const QString& error_message)
{
    store(m_check_checksum_answer, failed(error_message));
}

// The forced login is used up even when the credentials differ, so a second attempt waits for a
// new forceLoginWithUser().
ServiceTask<User> SquishRegulatoryService::login(const std::wstring& username, const std::wstring& password)
{
    const ForcedLogin forced = take(m_forced_login);
    if (username != forced.username || password != forced.password) {
        // A mismatch is reported with an empty message, unlike the scripted failures, which carry
        // their own text.
        return failure(std::wstring());
    }
    return tl::expected<User, GenericError>(User{forced.username, forced.username, forced.permissions, forced.role});
}

bool SquishRegulatoryService::isRegulated()
{
    return true;
}

// The callback is ignored; no logout is ever signalled from here.
void SquishRegulatoryService::connectLoggedOut(std::function<void()>) {}

ServiceTask<std::wstring> SquishRegulatoryService::new_uid()
{
    auto answer = take(m_new_uid_answer);
    if (!answer) {
        return failure(std::move(answer.error()));
    }
    return tl::expected<std::wstring, GenericError>(std::move(*answer));
}

// The arguments are not looked at; the scripted answer alone decides the outcome.
ServiceTask<void> SquishRegulatoryService::updateChecksum(const std::wstring&, const std::wstring&)
{
    return toTask(take(m_update_checksum_answer));
}

ServiceTask<void> SquishRegulatoryService::checkThatChecksumIsValid(const std::wstring&, const std::wstring&)
{
    return toTask(take(m_check_checksum_answer));
}

} // namespace Vostra::LibOrvidQt
