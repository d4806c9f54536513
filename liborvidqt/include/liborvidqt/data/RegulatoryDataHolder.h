#pragma once

#include "libelectronicrecords/Permission.h"
#include "libelectronicrecords/RegulatoryData.h"
#include "libelectronicrecords/ServiceError.h"

#include <boost/optional.hpp>
#include <tl/expected.hpp>

#include <string>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

// The electronic records of an experiment (audit trail and signature), when it carries
// them, and the one entry point for audit entries, permission checks and signing.
//
// Research or regulated mode is the running user service's (`isRegulated()` of the
// installed service; no installed service counts as research mode):
// - research mode: without records, audit entries are dropped, every permission is granted
//   and signing is refused; a record the records refuse is only logged;
// - regulated mode: an experiment without records gets fresh records as soon as an entry
//   or a signature must be stored, permissions are the logged-in user's, and an audit entry
//   that cannot be written throws, so that the caller does not apply its edit.
class RegulatoryDataHolder {
public:
    explicit RegulatoryDataHolder(boost::optional<LibElectronicRecords::RegulatoryData> records = boost::none);
    RegulatoryDataHolder(RegulatoryDataHolder&& other) noexcept = default;
    RegulatoryDataHolder& operator=(RegulatoryDataHolder&& other) noexcept = default;
    RegulatoryDataHolder(const RegulatoryDataHolder&) = delete;
    RegulatoryDataHolder& operator=(const RegulatoryDataHolder&) = delete;

    // Regulated mode: RuntimeError "Unable to write the audit trail entry: " + the cause when
    // the records refuse it; nothing is stored then.
    void addAuditTrailEntry(std::wstring message);
    // Empty without records.
    std::vector<LibElectronicRecords::AuditTrailEntry> auditTrail() const;
    bool hasPermission(LibElectronicRecords::Permission permission) const;
    bool isSigned() const;
    boost::optional<LibElectronicRecords::Signature> signature() const;
    tl::expected<void, LibElectronicRecords::GenericError> sign(const std::wstring& meaning);
    tl::expected<void, LibElectronicRecords::GenericError> clearSignature();

    bool hasRegulatoryData() const { return m_records.has_value(); }
    // Puts back records taken before an edit that failed after its audit entry was written.
    void restoreRegulatoryData(boost::optional<LibElectronicRecords::RegulatoryData> records)
    {
        m_records = std::move(records);
    }
    const boost::optional<LibElectronicRecords::RegulatoryData>& regulatoryData() const { return m_records; }

private:
    boost::optional<LibElectronicRecords::RegulatoryData> m_records;
    bool m_audit_enabled = true;
};

} // namespace Vostra::LibOrvidQt::Data
