/*
 * Checks the two position types of the experiment table: how Index and SortedIndex compare, and
 * how a SortedIndex turns into a row label, a model index and a queued signal argument. Both take
 * an optional second part, and it weighs more than the first: for Index it is the sort key when
 * present, for SortedIndex it is the parent row. The tests share no state and build their values
 * in place.
 */
#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Vostra::LibOrvid::Index;
using Vostra::LibOrvidQt::ExperimentMvc::SortedIndex;

TEST(ChamberIndex, EqualityComparesBothParts)
{
    EXPECT_EQ(Index(3), Index(3));
    EXPECT_EQ(Index(3, 1), Index(3, 1));
    EXPECT_NE(Index(3), Index(3, 1));
    EXPECT_NE(Index(3, 0), Index(3, 1));
    EXPECT_NE(Index(3), Index(4));
}

TEST(ChamberIndex, OrderSortsByKeyThenWithoutSecondPartFirst)
{
    EXPECT_TRUE(Index(5) < Index(6));
    EXPECT_TRUE(Index(6, 5) < Index(6));
    // The key of {6, 5} is 5 like that of {5}; the one without second part comes first.
    EXPECT_TRUE(Index(5) < Index(6, 5));
    EXPECT_FALSE(Index(6, 5) < Index(5));
    EXPECT_TRUE(Index(6, 5) < Index(7, 5));

    // The sort keys are 6, 5, 2, 5, 5 and 6. Within key 5 the plain index leads, then the first
    // parts 6 and 7 decide. {0, 6} comes last because its key is 6; its 0 counts only among equal
    // keys.
    std::vector<Index> indexes{Index(6), Index(7, 5), Index(2), Index(6, 5), Index(5), Index(0, 6)};
    std::sort(indexes.begin(), indexes.end());
    const std::vector<Index> expected{Index(2), Index(5), Index(6, 5), Index(7, 5), Index(6), Index(0, 6)};
    EXPECT_EQ(indexes, expected);
}

// Irreflexive, asymmetric and transitive, with incomparability implying equality: what
// std::sort and std::map need of the order.
TEST(ChamberIndex, OrderIsAStrictWeakOrdering)
{
    std::vector<Index> all;
    // Four plain indexes and sixteen pairs, 20 in all. The small values make keys collide: {2},
    // {0, 2}, {1, 2}, {2, 2} and {3, 2} all have key 2, so the tie-breaking is exercised too.
    for (std::uint64_t first = 0; first < 4; ++first) {
        all.emplace_back(first);
        for (std::uint64_t second = 0; second < 4; ++second) {
            all.emplace_back(first, second);
        }
    }
    for (const auto& a : all) {
        EXPECT_FALSE(a < a);
        for (const auto& b : all) {
            if (a < b) {
                EXPECT_FALSE(b < a);
            }
            if (!(a < b) && !(b < a)) {
                EXPECT_EQ(a, b);
            }
            for (const auto& c : all) {
                if (a < b && b < c) {
                    EXPECT_TRUE(a < c);
                }
            }
        }
    }
}

TEST(SortedTableIndex, RowLabels)
{
    struct Case {
        SortedIndex index;
        const char* text;
    };
    // Labels count from one and name the parent row first: SortedIndex(11, 9) is child 11 of row 9
    // and reads 9 + 1, 11 + 1, "10-12".
    const Case cases[] = {
        {SortedIndex(2), "3"},
        {SortedIndex(0, 1), "2-1"},
        {SortedIndex(0), "1"},
        {SortedIndex(11, 9), "10-12"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.index.toText(), QString(testCase.text));
    }
}

TEST(SortedTableIndex, PoolingRowComesBeforeItsChamberRows)
{
    std::vector<SortedIndex> rows{SortedIndex(1, 2), SortedIndex(3), SortedIndex(2), SortedIndex(0, 2),
                                  SortedIndex(1)};
    std::sort(rows.begin(), rows.end());
    const std::vector<SortedIndex> expected{SortedIndex(1), SortedIndex(2), SortedIndex(0, 2), SortedIndex(1, 2),
                                            SortedIndex(3)};
    EXPECT_EQ(rows, expected);
}

TEST(SortedTableIndex, ModelIndexOfTopLevelAndChildRows)
{
    QStandardItemModel model;
    for (int row = 0; row < 3; ++row) {
        model.appendRow(new QStandardItem(QString("row %1").arg(row)));
    }
    model.item(1)->appendRow(new QStandardItem("child 0"));
    model.item(1)->appendRow(new QStandardItem("child 1"));

    EXPECT_EQ(SortedIndex(2).toModelIndex(&model).data().toString(), "row 2");
    EXPECT_EQ(SortedIndex(1, 1).toModelIndex(&model).data().toString(), "child 1");
    EXPECT_FALSE(SortedIndex(3).toModelIndex(&model).isValid());
    // Row 1 has children 0 and 1 only, so child 2 is absent; in the next line the parent row 7 is.
    EXPECT_FALSE(SortedIndex(2, 1).toModelIndex(&model).isValid());
    EXPECT_FALSE(SortedIndex(0, 7).toModelIndex(&model).isValid());
    // 2^32 does not fit the int rows of Qt. Cut to 32 bits it would become 0, a row that exists,
    // so the range has to be checked before the conversion.
    EXPECT_FALSE(SortedIndex(0x100000000ULL).toModelIndex(&model).isValid());
    EXPECT_FALSE(SortedIndex(0).toModelIndex(nullptr).isValid());
}

TEST(SortedTableIndex, TravelsInQueuedSignalsUnderItsName)
{
    // Has to run before the lookups by name. Queued connections find argument types by the name
    // written in the signal, here without the outer Vostra namespace.
    Vostra::LibOrvidQt::ExperimentMvc::registerPositionMetaTypes();
    EXPECT_NE(QMetaType::type("LibOrvidQt::ExperimentMvc::SortedIndex"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("QList<LibOrvidQt::ExperimentMvc::SortedIndex>"), QMetaType::UnknownType);
    const QVariant value = QVariant::fromValue(SortedIndex(4, 1));
    EXPECT_EQ(value.value<SortedIndex>(), SortedIndex(4, 1));
}

} // namespace
