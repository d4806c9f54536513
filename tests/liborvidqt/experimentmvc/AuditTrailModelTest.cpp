#include "liborvidqt/data/RegulatoryDataHolder.h"
#include "liborvidqt/experimentmvc/AuditTrailModel.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using Vostra::LibElectronicRecords::AuditTrailEntry;
using Vostra::LibElectronicRecords::RegulatoryData;
using Vostra::LibOrvidQt::AuditTrailModel;
using Vostra::LibOrvidQt::Data::RegulatoryDataHolder;

TEST(AuditTrailModel, ResearchModeHasNoRowsButItsThreeColumns)
{
    RegulatoryDataHolder holder;
    AuditTrailModel model(&holder);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 3);
}

TEST(AuditTrailModel, RowsShowTimeUserAndEntryForTheDisplayRoleOnly)
{
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    setenv("TZ", "UTC", 1);
    tzset();

    RegulatoryDataHolder holder(RegulatoryData(std::nullopt,
        {AuditTrailEntry(1670936709000, L"ann", L"Chamber A1 sample name set to: x"), AuditTrailEntry(0, L"bob", L"2")}));
    AuditTrailModel model(&holder);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), "2022-12-13T13:05:09Z");
    EXPECT_EQ(model.index(0, 1).data().toString(), "ann");
    EXPECT_EQ(model.index(0, 2).data().toString(), "Chamber A1 sample name set to: x");
    EXPECT_EQ(model.index(1, 1).data().toString(), "bob");
    EXPECT_FALSE(model.index(0, 0).data(Qt::EditRole).isValid());
    EXPECT_FALSE(model.flags(model.index(0, 2)).testFlag(Qt::ItemIsEditable));

    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(AuditTrailModel, HeadersOnlyHorizontalAndForDisplay)
{
    RegulatoryDataHolder holder;
    AuditTrailModel model(&holder);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Timestamp");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "User");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Entry");
    EXPECT_FALSE(model.headerData(3, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(1, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

} // namespace
