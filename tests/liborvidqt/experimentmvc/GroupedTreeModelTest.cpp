/*
 * Tests the two-level row tree of GroupedTreeModel without an experiment, through a small subclass
 * whose cells name their row. The subclass supplies the chamber count, the groups and the texts,
 * and the base derives rows, parents and internal ids from them. Poolings come first, each with
 * its chambers as children, followed by the ungrouped chambers. Tests look rows up, write through
 * the model and regroup it, some of them with a fatal QAbstractItemModelTester attached.
 */
#include "liborvidqt/experimentmvc/GroupedTreeModel.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Vostra::LibOrvid::Index;
using Vostra::LibOrvidQt::PoolingIndex;
using Groups = std::vector<std::vector<Index>>;

// Cells tell which row they belong to: "G<p>" for a pooling, "C<c>" for a chamber.
class TreeOfChambers : public Vostra::LibOrvidQt::ExperimentMvc::GroupedTreeModel<Groups> {
public:
    TreeOfChambers(std::size_t count, Groups groups) : m_count(count), m_groups(std::move(groups)) {}

    int columnCount(const QModelIndex& = QModelIndex()) const override { return 3; }
    // Ignores the column, so each cell of a row gives the same text. Other roles get an invalid
    // value here, which means that the size hint read further down comes from the base.
    QVariant chamberData(Index chamber, int, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QString("C%1").arg(chamber.chamberNumber())) : QVariant();
    }
    QVariant groupData(PoolingIndex pooling, int, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QString("G%1").arg(pooling)) : QVariant();
    }
    // Keeps the target of the last write as text, for example "C3/1=x" for chamber 3, column 1.
    // There is no such override for poolings, so their writes meet the base's refusal.
    bool setChamberData(Index chamber, int column, const QVariant& value, int) override
    {
        lastWrite = QString("C%1/%2=%3").arg(chamber.chamberNumber()).arg(column).arg(value.toString());
        return true;
    }
    const Groups& groups() const override { return m_groups; }
    std::size_t chamberCount() const override { return m_count; }

    // The row tables depend on the count and the groups, so they are rebuilt after both are
    // replaced and before endResetModel() lets views and testers read again.
    void regroup(std::size_t count, Groups groups)
    {
        beginResetModel();
        m_count = count;
        m_groups = std::move(groups);
        rebuildRowTables();
        endResetModel();
    }

    QString lastWrite;

private:
    std::size_t m_count;
    Groups m_groups;
};

QStringList topLevelTexts(const QAbstractItemModel& model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts << model.index(row, 0).data().toString();
    }
    return texts;
}

TEST(GroupedTreeModel, PoolingsComeFirstThenUngroupedChambersInOrder)
{
    TreeOfChambers model(6, {{Index(1), Index(2)}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Chambers 1 and 2 move under G0 and the others close up: C4 is at row 3 and row 2 holds C3.
    EXPECT_EQ(topLevelTexts(model), QStringList({"G0", "C0", "C3", "C4", "C5"}));
    const auto pooling = model.index(0, 0);
    ASSERT_EQ(model.rowCount(pooling), 2);
    EXPECT_EQ(model.index(0, 0, pooling).data().toString(), "C1");
    EXPECT_EQ(model.index(1, 2, pooling).data().toString(), "C2");
    EXPECT_EQ(model.parent(model.index(1, 0, pooling)), pooling);
    EXPECT_EQ(model.topLevelRowOfChamber(4), 3);
    // A pooled chamber has no top-level row, which is reported as -1.
    EXPECT_EQ(model.topLevelRowOfChamber(1), -1);
    EXPECT_EQ(model.chamberOfTopLevelRow(2), 3u);

    // The lowest two bits tell the kinds apart: 3 for a pooling, 1 for a top-level chamber and 0
    // for a chamber under a pooling.
    EXPECT_EQ(pooling.internalId(), 3u);
    EXPECT_EQ(model.index(1, 0).internalId(), 4u * 0 + 1);
    EXPECT_EQ(model.index(3, 0).internalId(), 4u * 4 + 1);
    EXPECT_EQ(model.index(1, 0, pooling).internalId(), 4u * 2);
}

TEST(GroupedTreeModel, WithoutPoolingsEveryChamberIsATopLevelLeaf)
{
    TreeOfChambers model(3, {});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(topLevelTexts(model), QStringList({"C0", "C1", "C2"}));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model.rowCount(model.index(row, 0)), 0);
        EXPECT_FALSE(model.parent(model.index(row, 0)).isValid());
    }
}

TEST(GroupedTreeModel, InvalidPlacesGiveInvalidIndexesAndNoChildren)
{
    TreeOfChambers model(6, {{Index(1), Index(2)}});
    const auto pooling = model.index(0, 0);
    // The pooling has two children, rows 0 and 1, and the top level has five rows, 0 to 4. The
    // rows asked for here are the first ones past those ends.
    EXPECT_FALSE(model.index(2, 0, pooling).isValid()) << "beyond the pooling's size";
    EXPECT_FALSE(model.index(0, 0, model.index(1, 0)).isValid()) << "under a chamber row";
    EXPECT_FALSE(model.index(5, 0).isValid());
    EXPECT_EQ(model.rowCount(model.index(0, 1)), 0) << "children only under column 0";
    EXPECT_FALSE(model.setData(QModelIndex(), 1));
    EXPECT_FALSE(model.data(QModelIndex()).isValid());
}

TEST(GroupedTreeModel, CellsHaveTheTableRowHeightAndWritesReachTheirChamber)
{
    TreeOfChambers model(6, {{Index(1), Index(2)}});
    EXPECT_EQ(model.index(0, 1).data(Qt::SizeHintRole).toSize(), QSize(-1, 30));
    EXPECT_EQ(model.index(1, 0, model.index(0, 0)).data(Qt::SizeHintRole).toSize(), QSize(-1, 30));

    // Row 2 is chamber 3, as the pooling takes row 0 and chamber 0 takes row 1.
    EXPECT_TRUE(model.setData(model.index(2, 1), "x"));
    EXPECT_EQ(model.lastWrite, "C3/1=x");
    EXPECT_FALSE(model.setData(model.index(0, 1), "y")) << "the base refuses pooling writes";
}

TEST(GroupedTreeModel, LookupsFollowARegrouping)
{
    TreeOfChambers model(6, {{Index(1), Index(2)}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.topLevelRowOfChamber(4), 3);

    // Chambers 5, 0 and 3 leave the top level and a seventh chamber joins it. Two poolings
    // followed by C1 and C2 put chamber 4 at row 4, where it was at 3 before.
    model.regroup(7, {{Index(5), Index(0)}, {Index(3)}});
    EXPECT_EQ(topLevelTexts(model), QStringList({"G0", "G1", "C1", "C2", "C4", "C6"}));
    EXPECT_EQ(model.topLevelRowOfChamber(4), 4);
    // Children keep the order given in the group, so chamber 5 comes before chamber 0.
    EXPECT_EQ(model.index(0, 0, model.index(0, 0)).data().toString(), "C5") << "pooling order kept";
    // A pooling of a single chamber still has its own row, and its child finds the way back to row
    // 1.
    EXPECT_EQ(model.parent(model.index(0, 0, model.index(1, 0))).row(), 1);
}

} // namespace
