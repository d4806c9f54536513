#include "liborvidqt/data/RegulatoryDataHolder.h"

#include "datamodelsupport/ServiceSession.h"
#include "libutils/RuntimeError.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibElectronicRecords;
using Vostra::LibOrvidQt::Data::RegulatoryDataHolder;
using Vostra::TestSupport::ServiceSession;

const Permission allPermissions[] = {
    Permission::EditScannerSettings, Permission::RunExperiment,      Permission::CreateTemplate,
    Permission::AnalyseExperiment,   Permission::ValidateExperiment, Permission::InvalidateExperiment,
    Permission::GeneratePdfReport,   Permission::ExportData,         Permission::ManageUsers};

RegulatoryData recordsWithOneEntry()
{
    return RegulatoryData(std::nullopt, {AuditTrailEntry(1000, L"ann", L"Imported")});
}

TEST(ResearchModeRecords, WithoutRecordsEverythingIsGrantedAndNothingIsSigned)
{
    const auto session = ServiceSession::research();
    RegulatoryDataHolder holder;
    for (const auto permission : allPermissions) {
        EXPECT_TRUE(holder.hasPermission(permission)) << static_cast<int>(permission);
    }
    holder.addAuditTrailEntry(L"Dropped");
    EXPECT_FALSE(holder.hasRegulatoryData());
    EXPECT_TRUE(holder.auditTrail().empty());
    EXPECT_FALSE(holder.isSigned());
    EXPECT_FALSE(holder.signature());

    const auto signing = holder.sign(L"Approved");
    ASSERT_FALSE(signing);
    EXPECT_EQ(signing.error().code, ErrorCodes::Generic);
    EXPECT_EQ(signing.error().message, L"Unable to sign an experiment with no electronic records");
    const auto clearing = holder.clearSignature();
    ASSERT_FALSE(clearing);
    EXPECT_EQ(clearing.error().code, ErrorCodes::Generic);
    EXPECT_EQ(clearing.error().message, L"Unable to clear signature for an experiment with no electronic records");
}

TEST(ResearchModeRecords, RefusedEntryIsLoggedAndTheTrailStaysAsItWas)
{
    const auto session = ServiceSession::research();
    RegulatoryDataHolder holder(recordsWithOneEntry());
    LogCapture log;
    // Nobody is logged in, so the records refuse the entry.
    EXPECT_NO_THROW(holder.addAuditTrailEntry(L"Changed a threshold"));
    ASSERT_EQ(holder.auditTrail().size(), 1U);
    EXPECT_EQ(holder.auditTrail()[0].message, L"Imported");
    EXPECT_EQ(log.count(L"Unable to write the audit trail entry: no user is logged in"), 1U);
}

TEST(RegulatedModeRecords, WithoutRecordsPermissionsAreTheLoggedInUsers)
{
    auto session = ServiceSession::regulated();
    const RegulatoryDataHolder holder;
    EXPECT_FALSE(holder.hasPermission(Permission::RunExperiment));
    session.loginAsValidator(L"val");
    EXPECT_TRUE(holder.hasPermission(Permission::RunExperiment));
    EXPECT_TRUE(holder.hasPermission(Permission::ValidateExperiment));
    EXPECT_FALSE(holder.hasPermission(Permission::ManageUsers));
    EXPECT_FALSE(holder.hasPermission(Permission::AnalyseExperiment));
    session.loginWithoutPermissions(L"reader");
    for (const auto permission : allPermissions) {
        EXPECT_FALSE(holder.hasPermission(permission)) << static_cast<int>(permission);
    }
}

TEST(RegulatedModeRecords, ExperimentWithoutRecordsGetsFreshRecordsForItsEntries)
{
    auto session = ServiceSession::regulated();
    RegulatoryDataHolder holder;
    session.loginWithAllPermissions(L"ann");
    holder.addAuditTrailEntry(L"Set threshold");
    ASSERT_TRUE(holder.hasRegulatoryData());
    const auto trail = holder.auditTrail();
    ASSERT_EQ(trail.size(), 1U);
    EXPECT_EQ(trail[0].username, L"ann");
    EXPECT_EQ(trail[0].message, L"Set threshold");
    EXPECT_GT(trail[0].timestamp, 0);
}

TEST(RegulatedModeRecords, RefusedEntryIsAnErrorForTheCaller)
{
    auto session = ServiceSession::regulated();
    RegulatoryDataHolder withoutRecords;
    RegulatoryDataHolder withRecords(recordsWithOneEntry());
    for (auto* holder : {&withoutRecords, &withRecords}) {
        try {
            holder->addAuditTrailEntry(L"Changed a threshold");
            ADD_FAILURE() << "an entry without logged-in user was accepted";
        } catch (const Vostra::LibUtils::RuntimeError& error) {
            EXPECT_EQ(error.wideMessage(), L"Unable to write the audit trail entry: no user is logged in");
        }
    }
    EXPECT_FALSE(withoutRecords.hasRegulatoryData());
    ASSERT_EQ(withRecords.auditTrail().size(), 1U);
}

TEST(RegulatedModeRecords, SigningWithoutRecordsSignsFreshRecords)
{
    auto session = ServiceSession::regulated();
    RegulatoryDataHolder holder;
    const auto refused = holder.sign(L"Approved");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCodes::NoUserToSign);
    EXPECT_FALSE(holder.hasRegulatoryData());

    session.loginAsValidator(L"val");
    ASSERT_TRUE(holder.sign(L"Approved"));
    ASSERT_TRUE(holder.isSigned());
    EXPECT_EQ(holder.signature()->name, L"val");
    EXPECT_EQ(holder.signature()->purpose, L"Approved");
    // A signed experiment can no longer be analysed; its signer may invalidate it.
    EXPECT_FALSE(holder.hasPermission(Permission::AnalyseExperiment));
    EXPECT_TRUE(holder.hasPermission(Permission::InvalidateExperiment));
    EXPECT_EQ(holder.sign(L"Again").error().code, ErrorCodes::AlreadySigned);
    ASSERT_TRUE(holder.clearSignature());
    EXPECT_FALSE(holder.isSigned());
}

TEST(RegulatedModeRecords, MovedHolderKeepsItsRecords)
{
    const auto session = ServiceSession::regulated();
    RegulatoryDataHolder source(recordsWithOneEntry());
    RegulatoryDataHolder target(std::move(source));
    ASSERT_EQ(target.auditTrail().size(), 1U);
    EXPECT_EQ(target.auditTrail()[0].username, L"ann");
}

} // namespace
