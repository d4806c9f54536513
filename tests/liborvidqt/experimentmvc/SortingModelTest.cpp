/*
 * Checks how the table's rows are ordered and how that order is stored in the experiment. A sort
 * through the proxy model writes each chamber's position and sub-position, and a later sort on
 * position reproduces the same order from them. Moving rows changes the same numbers by swapping
 * neighbours. Apart from the comparison test, which uses a plain item model, the tests build an
 * ExperimentTable and read the result back as row names and as one position pair per chamber.
 */
#include "ExperimentTableFixture.h"

#include "datamodelsupport/ServiceSession.h"

#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Vostra::LibOrvidQt;
using namespace Vostra::LibOrvidQt::ExperimentMvc;
using Vostra::LibOrvid::Index;
using Vostra::TestSupport::ExperimentTable;
using Vostra::TestSupport::ServiceSession;
using Vostra::TestSupport::TableSetup;
using Positions = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// Makes lessThan public, so that single comparisons can be tested without sorting a table.
struct ComparingModel : SortingModel {
    using SortingModel::lessThan;
};

TEST(SortingModel, ComparesPositionsAsNumbersAndValuesByTheirType)
{
    struct Case {
        int column;
        QVariant left;
        QVariant right;
        bool less;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Column 1 holds position texts and is compared number by number: "2-9" is below "2-10"
    // although the text order is the reverse. An empty position and "0-0" are not less than each
    // other in either direction. NaN gets a fixed place, above -1.0 and below 1.0, since the plain
    // operator would answer false for both. Texts in column 0 stay texts: "9" is not below "10",
    // and "B" precedes "a" by character code.
    const std::vector<Case> cases{
        {1, "2-9", "2-10", true},
        {1, "2-10", "2-9", false},
        {1, "9-5", "10-0", true},
        {1, "", "0-0", false},
        {1, "0-0", "", false},
        {0, nan, 1.0, true},
        {0, -1.0, nan, true},
        {0, nan, -1.0, false},
        {0, QVariant::fromValue<qulonglong>(9), QVariant::fromValue<qulonglong>(10), true},
        {0, 9, 10, true},
        {0, "9", "10", false},
        {0, "B", "a", true},
    };
    QStandardItemModel source(1, 2);
    source.appendRow({new QStandardItem, new QStandardItem});
    ComparingModel sorting;
    sorting.setSourceModel(&source);
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.left.toString().toStdString() + " < " + expected.right.toString().toStdString());
        // Row 0 carries the left operand and row 1 the right one; both are overwritten for each
        // case.
        source.setData(source.index(0, expected.column), expected.left);
        source.setData(source.index(1, expected.column), expected.right);
        EXPECT_EQ(sorting.lessThan(source.index(0, expected.column), source.index(1, expected.column)),
                  expected.less);
    }
}

TEST(SortingModel, NumbersShownAsTextsSortByTheirNumber)
{
    // Declared before the table, so it is destroyed after it.
    const auto session = ServiceSession::research();
    ExperimentTable table(TableSetup{4});
    auto& model = table.model();
    const auto setReference = [&](std::size_t chamber, double value) {
        model.setData(table.chamberCell(chamber, 8), "S");
        model.setData(table.chamberCell(chamber, 9), value);
    };
    setReference(0, 100.0);
    setReference(1, 25.0);
    // Chamber 2 is left without a reference value, which gives the row that shows no number.
    setReference(3, 5.0);
    EXPECT_EQ(table.chamberCell(0, 9).data(ExperimentModel::SortRole), QVariant(100.0));
    EXPECT_EQ(table.chamberCell(2, 9).data(ExperimentModel::SortRole),
              QVariant(-std::numeric_limits<double>::infinity()))
        << "\"---\" before every number";
    table.sorting().sort(9, Qt::AscendingOrder);
    // Ascending values are minus infinity for chamber 2, then 5, 25 and 100 for chambers 3, 1 and
    // 0.
    EXPECT_EQ(table.sortedNames(), QStringList({"C1-A3_S3", "C1-A4_S4", "C1-A2_S2", "C1-A1_S1"}));

    // " %" and "*" texts: the sort role holds the number shown.
    const auto uncertainty = table.chamberCell(0, 21).data().toString();
    EXPECT_EQ(table.chamberCell(0, 21).data(ExperimentModel::SortRole).toDouble(),
              uncertainty.chopped(2).toDouble());
}

TEST(SortingModel, SortingRewritesThePositions)
{
    const auto session = ServiceSession::research();
    // Pooling rows show their first chamber's sample label ("S6", "S2"), single chambers
    // their full name ("C1-A1_S1"...).
    ExperimentTable table(TableSetup{7, {{5, 6}, {1, 2}}});
    QSignalSpy sorted(&table.sorting(), &SortingModel::sorted);
    table.sorting().sort(0, Qt::AscendingOrder);
    EXPECT_EQ(table.sortedNames(), QStringList({"C1-A1_S1", "C1-A4_S4", "C1-A5_S5", "S2", "S6"}));
    // One pair per chamber, in chamber order. Pooling (1, 2) is on row 3, so chambers 1 and 2 get
    // {3, 0} and {3, 1}; chambers 3 and 4 move up to rows 1 and 2.
    EXPECT_EQ(table.positions(), Positions({{0, 0}, {3, 0}, {3, 1}, {1, 0}, {2, 0}, {4, 0}, {4, 1}}));
    ASSERT_EQ(sorted.count(), 1);
    EXPECT_EQ(sorted.at(0).at(0).toInt(), 0);

    table.sorting().sort(0, Qt::DescendingOrder);
    // Sorts again from the stored positions alone. The names keep their descending order only if
    // the previous sort wrote it there.
    table.sorting().enforceSortOnPosition();
    EXPECT_EQ(table.sortedNames(), QStringList({"S6", "S2", "C1-A5_S5", "C1-A4_S4", "C1-A1_S1"}))
        << "the descending order was kept in the positions";
    EXPECT_EQ(sorted.last().at(0).toInt(), 1);

    // Sub-positions 9 and 10 under one pooling: numbers, not texts.
    table.experiment().chamber(Index(5)).setSubPosition(10);
    // Chamber 6 now has the lower sub-position, so it must be the first child. Compared as text,
    // "10" would come before "9" and chamber 5 would lead.
    table.experiment().chamber(Index(6)).setSubPosition(9);
    table.sorting().enforceSortOnPosition();
    const auto pooling = table.sorting().index(0, 0);
    EXPECT_EQ(table.sorting().index(0, 0, pooling).data().toString(), "C1-A7_S7");
    EXPECT_EQ(table.sorting().index(1, 0, pooling).data().toString(), "C1-A6_S6");
}

TEST(SortingModel, AConcentrationSortIsKeptInThePositions)
{
    const auto session = ServiceSession::research();
    // Chamber n: 5 negatives among 10 (n + 1) droplets, so the concentration grows with n
    // (-ln(5 / droplets) per droplet volume).
    ExperimentTable table(TableSetup{4});
    // For chamber 0 the formula gives -ln(5 / 10) = 0.69 per droplet volume, for chamber 3 -ln(5 /
    // 40) = 2.08, so descending order is the reverse of chamber order.
    const int concentration = 8 + 6 + 1;
    table.sorting().sort(concentration, Qt::DescendingOrder);
    const QStringList descending{"C1-A4_S4", "C1-A3_S3", "C1-A2_S2", "C1-A1_S1"};
    EXPECT_EQ(table.sortedNames(), descending);
    EXPECT_GT(table.sorting().index(0, concentration).data().toDouble(),
              table.sorting().index(1, concentration).data().toDouble());
    table.sorting().enforceSortOnPosition();
    EXPECT_EQ(table.sortedNames(), descending);
}

TEST(SortingModel, MovingRowsSwapsPositions)
{
    const auto session = ServiceSession::research();
    ExperimentTable table(TableSetup{4, {{1, 2}}});
    auto& sorting = table.sorting();
    // Gives the rows consecutive positions first, which the exact pairs expected below depend on.
    sorting.renumberPositions();
    // Position order: chamber 0, pooling (1, 2), chamber 3.
    ASSERT_EQ(table.sortedNames(), QStringList({"C1-A1_S1", "S2", "C1-A4_S4"}));
    QSignalSpy sorted(&sorting, &SortingModel::sorted);

    // The first row cannot go up, the last of three rows cannot go down, and child 1 is the last
    // one in its pooling, so it does not leave it.
    sorting.moveRowUp(SortedIndex(0));
    sorting.moveRowDown(SortedIndex(2));
    sorting.moveRowDown(SortedIndex(1, std::uint64_t{1}));
    EXPECT_EQ(sorted.count(), 0) << "the edges do not move";

    sorting.moveRowDown(SortedIndex(0));
    EXPECT_EQ(table.sortedNames(), QStringList({"S2", "C1-A1_S1", "C1-A4_S4"}));
    // The pooling moves as a whole: chambers 1 and 2 both take row 0 and keep their sub-positions,
    // while chamber 0 takes row 1.
    EXPECT_EQ(table.positions(), Positions({{1, 0}, {0, 0}, {0, 1}, {2, 0}}));
    // A move of a child row swaps sub-positions inside its pooling only. The pooling's own label
    // stays "S2" afterwards, although chamber 2 is now shown first.
    sorting.moveRowDown(SortedIndex(0, std::uint64_t{0}));
    EXPECT_EQ(table.positions(), Positions({{1, 0}, {0, 1}, {0, 0}, {2, 0}}));
    const auto pooling = sorting.index(0, 0);
    EXPECT_EQ(sorting.index(0, 0, pooling).data().toString(), "C1-A3_S3");
    sorting.moveRowUp(SortedIndex(2));
    EXPECT_EQ(table.sortedNames(), QStringList({"S2", "C1-A4_S4", "C1-A1_S1"}));
    // One signal for each of the three moves that took effect.
    EXPECT_EQ(sorted.count(), 3);
    EXPECT_EQ(sorted.last().at(0).toInt(), 1);
}

TEST(SortingModel, RowsAndChambersTranslateBothWays)
{
    const auto session = ServiceSession::research();
    ExperimentTable table(TableSetup{6, {{4, 1}}});
    auto& sorting = table.sorting();
    sorting.sort(0, Qt::DescendingOrder);
    for (std::uint64_t chamber = 0; chamber < 6; ++chamber) {
        SCOPED_TRACE(chamber);
        // Every chamber, pooled or not, has a row that shows it alone; for chambers 4 and 1 that
        // is a child row.
        const auto row = sorting.sortedIndexOf(Index(chamber));
        const auto shown = sorting.chambersOfRow(row);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front(), Index(chamber));
    }
    const auto poolingRow = sorting.sortedIndexOf(Index(4)).parentRow();
    ASSERT_TRUE(poolingRow);
    EXPECT_EQ(sorting.chambersOfRow(SortedIndex(*poolingRow)), std::vector<Index>({Index(4), Index(1)}));
    // Chamber 1 is selected twice, through its pooling and through its own row, and row 99 does
    // not exist. The result lists each chamber once, in the order of first appearance, and the
    // unknown row adds nothing.
    const QList<SortedIndex> selection{SortedIndex(*poolingRow), sorting.sortedIndexOf(Index(1)),
                                       sorting.sortedIndexOf(Index(3)), SortedIndex(99)};
    EXPECT_EQ(sorting.chambersOf(selection), QList<Index>({Index(4), Index(1), Index(3)}));
}

} // namespace
