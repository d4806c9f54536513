/*
 * Keeps the signature and audit trail of an experiment and decides what the logged-in user may do
 * with them. The user and the regulated state are read from the global session at each call and
 * not stored here, so userManagement must be set before any of these checks run. An unregulated
 * service lifts the permission checks, but signing, unsigning and audit entries still need a user.
 * The changing methods do not consult hasPermission; they apply their own rules.
 */
#include "libelectronicrecords/RegulatoryData.h"

#include "libelectronicrecords/UserManagement.h"
#include "libutils/Contract.h"

#include <chrono>

namespace Vostra::LibElectronicRecords {

namespace {

std::int64_t nowInMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

const UserManagement& session()
{
    VEXOR_EXPECTS(userManagement != nullptr);
    return *userManagement;
}

tl::unexpected<GenericError> failure(ErrorCodes code)
{
    return tl::unexpected(GenericError(code, std::wstring()));
}

} // namespace

RegulatoryData::RegulatoryData(std::optional<Signature> signature, std::vector<AuditTrailEntry> auditTrail)
    : m_signature(std::move(signature)), m_audit_trail(std::move(auditTrail))
{
}

tl::expected<void, GenericError> RegulatoryData::addAuditTrailEntry(std::wstring message)
{
    const auto user = session().currentUser();
    if (!user) {
        return failure(ErrorCodes::NoUserForAuditTrail);
    }
    // The entry stores the name as text, so it stays as written when another user logs in later.
    m_audit_trail.emplace_back(nowInMilliseconds(), user->username, std::move(message));
    return {};
}

tl::expected<void, GenericError> RegulatoryData::sign(const std::wstring& purpose)
{
    // An existing signature is reported before a missing user, and it is not overwritten; it has
    // to be cleared first.
    if (m_signature) {
        return failure(ErrorCodes::AlreadySigned);
    }
    const auto user = session().currentUser();
    if (!user) {
        return failure(ErrorCodes::NoUserToSign);
    }
    // The error carries the missing permission, so the caller can name it. In an unregulated run
    // any logged-in user may sign.
    if (session().isUserServiceRegulated() && !holdsPermission(*user, Permission::ValidateExperiment)) {
        return tl::unexpected(GenericError(ErrorCodes::SignNotAllowed, std::wstring(), Permission::ValidateExperiment));
    }
    m_signature = Signature{user->username, nowInMilliseconds(), purpose};
    return {};
}

tl::expected<void, GenericError> RegulatoryData::clearSignature()
{
    if (!m_signature) {
        return failure(ErrorCodes::NotSigned);
    }
    if (!session().currentUser()) {
        return failure(ErrorCodes::NoUserToUnsign);
    }
    if (session().isUserServiceRegulated()) {
        const auto user = session().currentUser();
        // The user is fetched a second time and may have changed since the check above, hence the
        // repeated null test. Signers may withdraw their own signature without
        // InvalidateExperiment; others need that permission.
        if (!user ||
            (user->username != m_signature->name && !holdsPermission(*user, Permission::InvalidateExperiment))) {
            return failure(ErrorCodes::UnsignNotAllowed);
        }
    }
    m_signature.reset();
    return {};
}

bool RegulatoryData::hasPermission(const Permission& permission) const
{
    // This comes before the user and signature tests, so an unregulated run allows everything,
    // even with nobody logged in or a signature present.
    if (!session().isUserServiceRegulated()) {
        return true;
    }
    const auto user = session().currentUser();
    if (!user) {
        return false;
    }
    if (!m_signature) {
        return holdsPermission(*user, permission);
    }
    // With a signature by "anna", a user "ben" holding RunExperiment and ExportData gets false for
    // the first and true for the second. A permission newly added to the enum is refused on signed
    // data until it gets a case here.
    switch (permission) {
    case Permission::InvalidateExperiment:
        return user->username == m_signature->name || holdsPermission(*user, permission);
    case Permission::GeneratePdfReport:
    case Permission::ExportData:
    case Permission::ManageUsers:
        return holdsPermission(*user, permission);
    default:
        // A signed experiment cannot be changed, whatever the user holds.
        return false;
    }
}

} // namespace Vostra::LibElectronicRecords
