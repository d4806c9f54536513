#include "ExperimentTableFixture.h"

#include "datamodelsupport/ServiceSession.h"

#include <QBrush>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibOrvidQt;
using namespace Vostra::LibOrvidQt::ExperimentMvc;
using Vostra::LibOrvid::Index;
using Vostra::TestSupport::ExperimentTable;
using Vostra::TestSupport::ServiceSession;
using Vostra::TestSupport::TableSetup;

QStringList titles(const QAbstractItemModel& model)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column) {
        texts << model.headerData(column, Qt::Horizontal).toString();
    }
    return texts;
}

TEST(ColumnViews, EachViewShowsItsColumns)
{
    const QStringList data{"Chamber Name", "Chip ID", "Chamber ID", "Chip Position", "Sample name",
                           "Chamber Context", "Nb Droplets", "Type", "C_ref stock (cp/uL)", "Dilution",
                           "Type", "C_ref stock (cp/uL)", "Dilution"};
    for (const bool regulated : {false, true}) {
        SCOPED_TRACE(regulated ? "regulated" : "research");
        const auto session = regulated ? ServiceSession::regulated() : ServiceSession::research();
        ExperimentTable table(TableSetup{2});
        EXPECT_EQ(titles(table.dataView()), data);
        QStringList results{"Chamber Name", "Chamber Context"};
        if (regulated) {
            results << "Valid Sample" << "Invalid Sample";
        }
        results << "Nb Droplets" << "Dilution" << "C (cp/uL)";
        EXPECT_EQ(titles(table.resultsView()).mid(0, results.size()), results);
        EXPECT_EQ(table.resultsView().columnCount(), (regulated ? 5 : 3) + 8);
        EXPECT_EQ(titles(table.nameView()), QStringList({"Chamber Name"}));
    }
}

TEST(ColumnViews, SortsGoThroughTheSortingProxyAndComeBackInEachViewsColumns)
{
    const auto session = ServiceSession::research();
    ExperimentTable table(TableSetup{3});
    QSignalSpy dataSorted(&table.dataView(), &FilterProxyModel::sorted);
    QSignalSpy resultsSorted(&table.resultsView(), &FilterProxyModel::sorted);
    QSignalSpy namesSorted(&table.nameView(), &FilterProxyModel::sorted);

    table.dataView().sort(1, Qt::DescendingOrder);
    EXPECT_EQ(table.sorting().sortColumn(), 2) << "\"Chip ID\"";
    EXPECT_EQ(table.sorting().sortOrder(), Qt::DescendingOrder);
    ASSERT_EQ(dataSorted.count(), 1);
    EXPECT_EQ(dataSorted.at(0).at(0).toInt(), 1);
    EXPECT_EQ(resultsSorted.at(0).at(0).toInt(), -1);
    EXPECT_EQ(namesSorted.at(0).at(0).toInt(), -1);

    table.resultsView().sort(3, Qt::AscendingOrder);
    EXPECT_EQ(table.sorting().sortColumn(), 8 + 6) << "the population's \"Dilution\"";
    EXPECT_EQ(resultsSorted.last().at(0).toInt(), 3);
    EXPECT_EQ(dataSorted.last().at(0).toInt(), -1);

    table.nameView().sort(0, Qt::DescendingOrder);
    EXPECT_EQ(table.sortedNames(), QStringList({"C1-A1_S1", "C1-A2_S2", "C1-A3_S3"}))
        << "the chamber list sorts itself only";
    EXPECT_EQ(table.nameView().index(0, 0).data().toString(), "C1-A3_S3");
}

TEST(ColumnViews, SortingAnEmptyTableHidesTheSortIndicator)
{
    const auto session = ServiceSession::research();
    ExperimentTable table(TableSetup{0});
    QSignalSpy dataSorted(&table.dataView(), &FilterProxyModel::sorted);
    QSignalSpy resultsSorted(&table.resultsView(), &FilterProxyModel::sorted);
    table.dataView().sort(1, Qt::AscendingOrder);
    ASSERT_EQ(dataSorted.count(), 1);
    EXPECT_EQ(dataSorted.at(0).at(0).toInt(), -1);
    EXPECT_EQ(resultsSorted.at(0).at(0).toInt(), -1);
}

TEST(ColumnViews, ResultsAreReadOnlyButForTheirCheckBoxes)
{
    auto session = ServiceSession::regulated();
    ExperimentTable table(TableSetup{2});
    session.loginWithAllPermissions(L"admin");
    auto& results = table.resultsView();
    for (int column = 0; column < results.columnCount(); ++column) {
        EXPECT_FALSE(results.index(0, column).flags().testFlag(Qt::ItemIsEditable)) << column;
    }
    EXPECT_TRUE(results.index(0, 2).flags().testFlag(Qt::ItemIsUserCheckable));
    EXPECT_TRUE(results.setData(results.index(0, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(results.index(0, 2).data(Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_TRUE(table.dataView().index(0, 4).flags().testFlag(Qt::ItemIsEditable)) << "\"Sample name\"";
}

TEST(ColumnViews, CentredCellsAndHeaderColours)
{
    const auto session = ServiceSession::research();
    ExperimentTable table(TableSetup{1});
    for (const QAbstractItemModel* view : {static_cast<QAbstractItemModel*>(&table.dataView()),
                                           static_cast<QAbstractItemModel*>(&table.resultsView())}) {
        EXPECT_EQ(view->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        EXPECT_EQ(view->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
                  QColor("#e6e6e6"));
    }
    EXPECT_EQ(table.dataView().headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
              QColor("#f2f2f2"));
    EXPECT_EQ(table.resultsView().headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
              QColor("#90b4cb"));
    EXPECT_EQ(table.dataView().headerData(7, Qt::Horizontal, Qt::UserRole).value<Delegates::Type>(),
              Delegates::SampleType)
        << "the delegate type comes from the table";
}

TEST(ColumnViews, RowMovesAndClearSelectionReachTheirTargets)
{
    const auto session = ServiceSession::research();
    ExperimentTable table(TableSetup{3});
    table.dataView().moveRowDown(SortedIndex(0));
    EXPECT_EQ(table.sortedNames(), QStringList({"C1-A2_S2", "C1-A1_S1", "C1-A3_S3"}));
    table.dataView().moveRowUp(SortedIndex(2));
    EXPECT_EQ(table.sortedNames(), QStringList({"C1-A2_S2", "C1-A3_S3", "C1-A1_S1"}));

    QStandardItemModel plain(2, 1);
    DataFilterModel onPlain(&table.dataSet());
    onPlain.setSourceModel(&plain);
    onPlain.moveRowDown(SortedIndex(0));
    EXPECT_EQ(onPlain.rowCount(), 2) << "a source without the slot: nothing happens";

    QSignalSpy cleared(&table.nameView(), &FilterProxyModel::clearSelection);
    QSignalSpy clearedResults(&table.resultsView(), &FilterProxyModel::clearSelection);
    emit table.dataSet().clearSelection();
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(clearedResults.count(), 1);
}

} // namespace
