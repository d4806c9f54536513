/*
 * Wraps electronic records that may be absent and decides what audit entries, permissions and
 * signatures do in that case. Existing records handle the request themselves. Without them, a
 * regulated run works on fresh records, which are kept only if the entry or signature succeeded;
 * an unregulated run writes no entry, allows everything and refuses to sign.
 */
#include "liborvidqt/data/RegulatoryDataHolder.h"

#include "libelectronicrecords/Services.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

namespace Vostra::LibOrvidQt::Data {

using LibElectronicRecords::ErrorCodes;
using LibElectronicRecords::GenericError;
using LibElectronicRecords::RegulatoryData;
using Result = tl::expected<void, GenericError>;

namespace {

// Prefers the error's own message, then a fixed text for a missing user, and last the bare error
// code.
std::wstring auditFailureText(const GenericError& error)
{
    std::wstring cause = error.message;
    if (cause.empty()) {
        cause = error.code == ErrorCodes::NoUserForAuditTrail
                    ? L"no user is logged in"
                    : L"error code " + std::to_wstring(static_cast<int>(error.code));
    }
    return L"Unable to write the audit trail entry: " + cause;
}

} // namespace

RegulatoryDataHolder::RegulatoryDataHolder(boost::optional<RegulatoryData> records) : m_records(std::move(records)) {}

void RegulatoryDataHolder::addAuditTrailEntry(std::wstring message)
{
    if (!m_audit_enabled) {
        return;
    }
    const bool regulated = LibElectronicRecords::isRegulatedRun();
    // An unregulated experiment without records has no trail to write to, which is not an error.
    if (!m_records && !regulated) {
        return;
    }
    tl::expected<void, GenericError> added;
    if (m_records) {
        added = m_records->addAuditTrailEntry(std::move(message));
    } else {
        // Fresh records of a regulated run are only kept once they hold the entry.
        RegulatoryData records;
        added = records.addAuditTrailEntry(std::move(message));
        if (added) {
            m_records = std::move(records);
        }
    }
    if (added) {
        return;
    }
    const std::wstring text = auditFailureText(added.error());
    // A regulated run must not go on without its entry, so the caller's action is stopped by the
    // exception. Otherwise the failure is logged and the action continues.
    if (regulated) {
        throw LibUtils::RuntimeError(text);
    }
    LibUtils::log(text, LibUtils::Error);
}

std::vector<LibElectronicRecords::AuditTrailEntry> RegulatoryDataHolder::auditTrail() const
{
    return m_records ? m_records->auditTrail() : std::vector<LibElectronicRecords::AuditTrailEntry>();
}

// Existing records decide even in an unregulated run; only without them does such a run permit
// everything.
bool RegulatoryDataHolder::hasPermission(LibElectronicRecords::Permission permission) const
{
    if (m_records) {
        return m_records->hasPermission(permission);
    }
    // Unsigned fresh records answer with the logged-in user's permissions.
    return LibElectronicRecords::isRegulatedRun() ? RegulatoryData().hasPermission(permission) : true;
}

bool RegulatoryDataHolder::isSigned() const
{
    return m_records && m_records->signature().has_value();
}

boost::optional<LibElectronicRecords::Signature> RegulatoryDataHolder::signature() const
{
    if (!isSigned()) {
        return boost::none;
    }
    // isSigned() has confirmed both the records and the signature, so both dereferences are valid.
    return *m_records->signature();
}

Result RegulatoryDataHolder::sign(const std::wstring& meaning)
{
    if (m_records) {
        return m_records->sign(meaning);
    }
    if (!LibElectronicRecords::isRegulatedRun()) {
        return tl::unexpected(GenericError(ErrorCodes::Generic, L"Unable to sign an experiment with no electronic records"));
    }
    RegulatoryData records;
    auto signedRecords = records.sign(meaning);
    if (signedRecords) {
        // After a failed signing the holder stays without records, as it was before the call.
        m_records = std::move(records);
    }
    return signedRecords;
}

Result RegulatoryDataHolder::clearSignature()
{
    if (m_records) {
        return m_records->clearSignature();
    }
    // Unlike sign(), this stores no fresh records: there is no signature to remove, only an error
    // to return.
    if (!LibElectronicRecords::isRegulatedRun()) {
        return tl::unexpected(
            GenericError(ErrorCodes::Generic, L"Unable to clear signature for an experiment with no electronic records"));
    }
    // Fresh records hold no signature: the records' own refusal.
    return RegulatoryData().clearSignature();
}

} // namespace Vostra::LibOrvidQt::Data
