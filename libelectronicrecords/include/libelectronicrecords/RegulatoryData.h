#pragma once

#include "libelectronicrecords/Permission.h"
#include "libelectronicrecords/ServiceError.h"

#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vostra::LibElectronicRecords {

// One line of an experiment's audit trail.
struct AuditTrailEntry {
    AuditTrailEntry(std::int64_t entryTimestamp, std::wstring entryUsername, std::wstring entryMessage)
        : timestamp(entryTimestamp), username(std::move(entryUsername)), message(std::move(entryMessage))
    {
    }

    // Milliseconds since 1970-01-01 00:00 UTC.
    std::int64_t timestamp;
    std::wstring username;
    std::wstring message;

    bool operator==(const AuditTrailEntry& other) const
    {
        return timestamp == other.timestamp && username == other.username && message == other.message;
    }
};

struct Signature {
    // The signer's user name.
    std::wstring name;
    // Milliseconds since 1970-01-01 00:00 UTC.
    std::int64_t date = 0;
    // The meaning of the signature.
    std::wstring purpose;

    bool operator==(const Signature& other) const
    {
        return name == other.name && date == other.date && purpose == other.purpose;
    }
};

// The electronic records of an experiment: its audit trail and its signature. The rules
// read the logged-in user of the session (handle `userManagement`) and whether the user
// service requires logins.
class RegulatoryData {
public:
    RegulatoryData() = default;
    RegulatoryData(std::optional<Signature> signature, std::vector<AuditTrailEntry> auditTrail);

    // Appends a line stamped with now and the logged-in user's name.
    tl::expected<void, GenericError> addAuditTrailEntry(std::wstring message);
    // Signs as the logged-in user, who must hold "Validate Experiment" when logins are required.
    tl::expected<void, GenericError> sign(const std::wstring& purpose);
    // Removes the signature; the signer or a holder of "Invalidate Experiment" may.
    tl::expected<void, GenericError> clearSignature();
    // Whether the logged-in user may perform the action on this experiment.
    bool hasPermission(const Permission& permission) const;

    const std::vector<AuditTrailEntry>& auditTrail() const { return m_audit_trail; }
    const std::optional<Signature>& signature() const { return m_signature; }

    // Compact JSON with sorted keys.
    std::wstring toJson() const;
    static tl::expected<RegulatoryData, GenericError> fromJson(const std::wstring& text);

    bool operator==(const RegulatoryData& other) const
    {
        return m_signature == other.m_signature && m_audit_trail == other.m_audit_trail;
    }

private:
    std::optional<Signature> m_signature;
    std::vector<AuditTrailEntry> m_audit_trail;
};

} // namespace Vostra::LibElectronicRecords
