// The item models of the data set through its structural edits: chambers added and removed,
// poolings made and dissolved, populations added and removed, sorting, recomputed statistics.

#include "DataSetTestSupport.h"
#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/experimentmvc/ChamberNameFilterModel.h"
#include "liborvidqt/experimentmvc/DataFilterModel.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "liborvidqt/experimentmvc/ResultsFilterModel.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"

#include <QAbstractItemModelTester>
#include <QAbstractProxyModel>
#include <QSignalSpy>

#include <gsl/narrow>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vostra;
using namespace Vostra::DataSetTests;
using LibOrvidQt::ExperimentMvc::SortedIndex;
using LibOrvidQt::Population::Index;

namespace {

// The chamber-name view and the sorting model are both proxies, so two calls lead from the view
// down to the experiment model. The argument must be a proxy: for another model qobject_cast gives
// null, which is used here unchecked by design of the callers.
QAbstractItemModel* sourceOf(const QAbstractItemModel* view)
{
    return qobject_cast<const QAbstractProxyModel*>(view)->sourceModel();
}

// Fixture for the model tests. load() fills the data set, select() and the data set's own methods
// edit it, table() shows the resulting rows as text, and expectPositionsFollowTheRows() checks the
// mapping between rows and chambers both ways.
struct ModelSetTest : ::testing::Test {
    explicit ModelSetTest(bool regulated = false)
        : session(regulated ? TestSupport::ServiceSession::regulated() : TestSupport::ServiceSession::research())
    {
        if (regulated) {
            session.loginWithAllPermissions(L"admin");
        }
        LibOrvidQt::Data::registerDataSetMetaTypes();
    }

    QAbstractItemModel* sortingModel() const { return sourceOf(dataSet.chamberNameFilterModel()); }
    QAbstractItemModel* experimentModel() const { return sourceOf(sortingModel()); }

    // Chambers A1 .. A<count> of chip `chip`, two channels, one droplet positive in channel 0.
    static Experiment chambers(std::size_t count, std::wstring chip = L"C1")
    {
        // 60 lies above the threshold of 50 in channel 0 and 0 lies below it in channel 1. A count
        // of 0 gives an experiment without chambers, which the merge test uses.
        std::vector<std::vector<LibOrvid::Droplet>> droplets(count, {droplet({60, 0})});
        auto experiment = experimentOf(std::move(droplets), 2, std::move(chip));
        setThresholds(experiment, {50, 50});
        return experiment;
    }
    // Population 0 positive in channel 0 (zones 1 and 3), then the further ones given.
    void load(std::size_t count, std::vector<std::vector<std::size_t>> furtherPopulations = {})
    {
        auto experiment = chambers(count);
        addPopulation(experiment, {1, 3});
        for (auto& zones : furtherPopulations) {
            addPopulation(experiment, std::move(zones));
        }
        dataSet.setExperiment(contentOf(std::move(experiment)));
        dataSet.triggerExperimentLoadedOrAdded();
    }
    void watchEveryModel()
    {
        // The testers check a model each time it signals a change, and in Fatal mode the first
        // broken rule stops the program. Calling this before load() puts the loading under watch
        // too.
        for (QAbstractItemModel* model :
             std::vector<QAbstractItemModel*>{experimentModel(), sortingModel(), dataSet.dataFilterModel(),
                                              dataSet.chamberNameFilterModel(), dataSet.resultsFilterModel(),
                                              dataSet.populationModel(), dataSet.zoneModel()}) {
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        }
    }
    // The chamber-name view as text, child rows in brackets: "C1-A1_S1 S2[C1-A2_S2 C1-A3_S3]".
    std::string table() const
    {
        const auto* view = dataSet.chamberNameFilterModel();
        std::string text;
        for (int row = 0; row < view->rowCount(); ++row) {
            const auto parent = view->index(row, 0);
            text += (row > 0 ? " " : "") + parent.data().toString().toStdString();
            for (int child = 0; child < view->rowCount(parent); ++child) {
                // The bracket opens at the first child and closes only if there was one, so a
                // plain row shows no brackets.
                text += (child == 0 ? "[" : " ") + view->index(child, 0, parent).data().toString().toStdString();
            }
            text += view->rowCount(parent) > 0 ? "]" : "";
        }
        return text;
    }
    // Every row stands for chambers at its position (and its place under a pooling row as
    // sub-position), and every chamber is found back at its row.
    void expectPositionsFollowTheRows() const
    {
        const auto* view = dataSet.chamberNameFilterModel();
        std::size_t chambersSeen = 0;
        for (int row = 0; row < view->rowCount(); ++row) {
            const auto children = view->rowCount(view->index(row, 0));
            // An index with nothing but a row stands for the whole row: one chamber for a plain
            // row, all the pooled ones for a pooling row.
            for (const auto& chamber : dataSet.chambersOf({SortedIndex(static_cast<std::uint64_t>(row))})) {
                EXPECT_EQ(dataSet.experiment().chamber(chamber).position(), static_cast<std::uint64_t>(row))
                    << "chamber " << chamber.chamberNumber() << " in " << table();
                const auto back = dataSet.sortedIndexOf(chamber);
                // A pooled chamber comes back with a parent row and its place below it, a plain
                // one with its own row. value_or picks the top row in both cases.
                EXPECT_EQ(back.parentRow().value_or(back.row()), static_cast<std::uint64_t>(row));
                if (children > 0) {
                    ASSERT_TRUE(back.parentRow());
                    EXPECT_EQ(dataSet.experiment().chamber(chamber).subPosition(), back.row());
                    EXPECT_EQ(dataSet.chambersOf({back}), std::vector<LibOrvid::Index>{chamber});
                }
                ++chambersSeen;
            }
        }
        // A chamber that no row stands for would go unseen in the loop. The total catches it.
        EXPECT_EQ(chambersSeen, dataSet.chamberCount());
    }
    // Through every structural edit of the data set, with the results view's first columns.
    void runStructuralEdits(int firstResultColumns);
    // Takes chamber numbers and looks up the rows where they stand at this moment, so it has to be
    // called after any sort or pooling that moves them.
    void select(std::vector<LibOrvid::Index> chambers)
    {
        QList<SortedIndex> rows;
        for (const auto& chamber : chambers) {
            rows.push_back(dataSet.sortedIndexOf(chamber));
        }
        dataSet.onChamberSelectionChanged(rows);
    }

    // Before the data set: the table's first columns follow the service.
    TestSupport::ServiceSession session;
    ExperimentDataSet dataSet;
    // Declared after the data set and so destroyed before it, while the models they watch still
    // exist.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

// TEST_F builds its fixture without arguments, so the regulated service needs a type of its own.
struct RegulatedModelSetTest : ModelSetTest {
    RegulatedModelSetTest() : ModelSetTest(true) {}
};

// One chain of edits on one data set. Each step starts from the rows the step before has left, so
// a step moved or dropped changes the expected texts after it. firstResultColumns is 3 with the
// research service and 5 with the regulated one.
void ModelSetTest::runStructuralEdits(int firstResultColumns)
{
    watchEveryModel();
    load(6);
    EXPECT_EQ(table(), "C1-A1_S1 C1-A2_S2 C1-A3_S3 C1-A4_S4 C1-A5_S5 C1-A6_S6");

    // Chamber numbers count from 0 and ids from 1, so these are A2 and A3. Their pooling shows in
    // the place that A2 had.
    dataSet.createPooling({LibOrvid::Index(1), LibOrvid::Index(2)});
    EXPECT_EQ(table(), "C1-A1_S1 S2[C1-A2_S2 C1-A3_S3] C1-A4_S4 C1-A5_S5 C1-A6_S6");
    expectPositionsFollowTheRows();

    dataSet.addPopulation();
    // Eight columns for each of the two populations: 3 + 16 = 19 with the research service, 5 + 16
    // = 21 with the regulated one.
    EXPECT_EQ(dataSet.resultsFilterModel()->columnCount(), firstResultColumns + 2 * 8);
    // Seven first columns and three for each of the two channels make 13. The added population
    // does not widen this view.
    EXPECT_EQ(dataSet.dataFilterModel()->columnCount(), 7 + 2 * 3);
    EXPECT_EQ(dataSet.populationModel()->rowCount(), 2);

    dataSet.addExperiment(contentOf(chambers(2, L"C2")));
    dataSet.triggerExperimentLoadedOrAdded();
    // The merged chambers repeat the ids A1 and A2, and the chip id tells them apart. They come
    // after the rows that were there.
    EXPECT_EQ(table(), "C1-A1_S1 S2[C1-A2_S2 C1-A3_S3] C1-A4_S4 C1-A5_S5 C1-A6_S6 C2-A1_S1 C2-A2_S2");
    expectPositionsFollowTheRows();

    // Sorted through the data view but read through the chamber-name view, as both follow one
    // order. The chambers inside the pooling turn round too: A3 now stands before A2.
    dataSet.dataFilterModel()->sort(0, Qt::DescendingOrder);
    EXPECT_EQ(table(), "S2[C1-A3_S3 C1-A2_S2] C2-A2_S2 C2-A1_S1 C1-A6_S6 C1-A5_S5 C1-A4_S4 C1-A1_S1");
    expectPositionsFollowTheRows();

    // A pooled chamber and its unpooled neighbour: the pooling of two dissolves.
    select({LibOrvid::Index(2), LibOrvid::Index(3)});
    dataSet.removeCurrentSelection();
    EXPECT_EQ(dataSet.experiment().poolingCount(), 0u);
    // A3 and A4 are gone. A2, left alone, is a plain row again and takes its sorted place between
    // A5 and A1.
    EXPECT_EQ(table(), "C2-A2_S2 C2-A1_S1 C1-A6_S6 C1-A5_S5 C1-A2_S2 C1-A1_S1");
    expectPositionsFollowTheRows();

    // One chamber of a pooling of three: two stay pooled.
    dataSet.createPooling({LibOrvid::Index(0), LibOrvid::Index(2), LibOrvid::Index(4)});
    // The numbers closed up when A3 and A4 went: 0, 2 and 4 are now C1-A1, C1-A5 and C2-A1.
    // Removing number 2 takes C1-A5 and leaves the other two pooled.
    select({LibOrvid::Index(2)});
    dataSet.removeCurrentSelection();
    ASSERT_EQ(dataSet.experiment().poolingCount(), 1u);
    EXPECT_EQ(dataSet.experiment().poolings()[0].size(), 2u);
    expectPositionsFollowTheRows();

    dataSet.removePopulation(Index(0));
    dataSet.applyTemporaryZoning();
    dataSet.deletePooling(0);
    // Six chambers and two merged ones, less two and then one removed, leave five. With no pooling
    // left, each has a row of its own.
    EXPECT_EQ(dataSet.chamberNameFilterModel()->rowCount(), 5);
    expectPositionsFollowTheRows();
}

TEST_F(ModelSetTest, EveryModelStaysConsistentThroughTheStructuralEdits)
{
    runStructuralEdits(3);
}

TEST_F(RegulatedModelSetTest, EveryModelStaysConsistentThroughTheStructuralEdits)
{
    runStructuralEdits(5);
}

TEST_F(ModelSetTest, ARemovalThatDissolvesAPoolingResetsTheTableAndKeepsTheUsersOrder)
{
    load(5);
    dataSet.createPooling({LibOrvid::Index(1), LibOrvid::Index(2)});
    dataSet.dataFilterModel()->sort(0, Qt::DescendingOrder);
    dataSet.updateSorting();
    ASSERT_EQ(table(), "S2[C1-A3_S3 C1-A2_S2] C1-A5_S5 C1-A4_S4 C1-A1_S1");
    // One string for all three signals, so that their order and nesting can be seen: a reset
    // inside another would read "(())" and a plain row removal would leave a "-".
    std::string notices;
    QObject::connect(experimentModel(), &QAbstractItemModel::modelAboutToBeReset, [&] { notices += "("; });
    QObject::connect(experimentModel(), &QAbstractItemModel::modelReset, [&] { notices += ")"; });
    QObject::connect(experimentModel(), &QAbstractItemModel::rowsAboutToBeRemoved, [&] { notices += "-"; });

    // Chamber A3 dissolves the pooling: a reset, then the reset that the pooling's change
    // asked for while the chamber went; chamber A1 after it is a reset as well, as the rows
    // are in no sorted order until the lock is free.
    select({LibOrvid::Index(2), LibOrvid::Index(0)});
    dataSet.removeCurrentSelection();
    EXPECT_EQ(notices, "()()()");
    // Sorted anew in descending order, A2 would come last. It stands first because the removal
    // keeps the order the user had and does not sort again.
    EXPECT_EQ(table(), "C1-A2_S2 C1-A5_S5 C1-A4_S4") << "A2 in the pooling's place";
    expectPositionsFollowTheRows();
}

TEST_F(ModelSetTest, AddingAPopulationInsertsOneColumnGroupAndOneRow)
{
    load(3);
    const auto columnsBefore = experimentModel()->columnCount();
    QSignalSpy columns(experimentModel(), &QAbstractItemModel::columnsInserted);
    QSignalSpy rows(dataSet.populationModel(), &QAbstractItemModel::rowsInserted);
    dataSet.addPopulation();
    ASSERT_EQ(columns.count(), 1);
    // Arguments 1 and 2 are the first and last new column, both included, so columnsBefore to
    // columnsBefore + 7 is one group of eight.
    EXPECT_EQ(columns.at(0).at(1).toInt(), columnsBefore);
    EXPECT_EQ(columns.at(0).at(2).toInt(), columnsBefore + 7);
    ASSERT_EQ(rows.count(), 1);
    // load() made population 0, so the added one is row 1.
    EXPECT_EQ(rows.at(0).at(1).toInt(), 1);
    EXPECT_EQ(rows.at(0).at(2).toInt(), 1);

    QSignalSpy removed(experimentModel(), &QAbstractItemModel::columnsRemoved);
    // The first population goes, yet the columns vanish at the end: the population that remains
    // moves up into the first group.
    dataSet.removePopulation(Index(0));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), columnsBefore) << "the last group goes";
    EXPECT_EQ(experimentModel()->columnCount(), columnsBefore);
}

TEST_F(ModelSetTest, ARecomputedPopulationRefreshesItsColumnGroupInEveryRow)
{
    load(4);
    dataSet.addPopulation();
    dataSet.createPooling({LibOrvid::Index(1), LibOrvid::Index(2)});
    QSignalSpy changes(experimentModel(), &QAbstractItemModel::dataChanged);
    dataSet.models().onPopulationStatisticsUpdated(Index(1));

    // 8 first columns, 3 per channel, then population 1 from 8 + 6 + 8 = 22 to 29.
    ASSERT_EQ(changes.count(), 2);
    // There are two notices because a dataChanged range stays under one parent: the first covers
    // the top rows, the second the rows below the pooling.
    const auto topLeft = changes.at(0).at(0).toModelIndex();
    const auto bottomRight = changes.at(0).at(1).toModelIndex();
    EXPECT_FALSE(topLeft.parent().isValid());
    EXPECT_EQ(topLeft.row(), 0);
    EXPECT_EQ(topLeft.column(), 22);
    EXPECT_EQ(bottomRight.row(), 2) << "the pooling and two chambers";
    EXPECT_EQ(bottomRight.column(), 29);
    const auto pooled = changes.at(1).at(0).toModelIndex();
    // The pooling holds chambers 1 and 2 and still stands at row 0. In this model poolings come
    // before the plain chambers, unlike in the sorted view, where it would follow A1.
    EXPECT_EQ(pooled.parent().row(), 0) << "the pooled chambers under their pooling row";
    EXPECT_EQ(changes.at(1).at(1).toModelIndex().row(), 1);

    changes.clear();
    // The populations are 0 and 1, so index 2 lies past the end. Such a notice has to be dropped,
    // as it would point at columns the model does not have.
    dataSet.models().onPopulationStatisticsUpdated(Index(2));
    EXPECT_EQ(changes.count(), 0) << "a late notice of a population that has gone";
}

TEST_F(ModelSetTest, RowNumbersBeyondTheTablesRangeAreRefused)
{
    load(1);
    QSignalSpy announced(experimentModel(), &QAbstractItemModel::rowsAboutToBeInserted);
    // Qt counts rows in int, and 2^31 is one more than its largest value. Each argument is tried
    // once out of range. The throw has to come before the rows are announced, or a begin would be
    // left without its end.
    EXPECT_THROW(dataSet.models().beginInsertChambers(std::size_t{1} << 31, 1), gsl::narrowing_error);
    EXPECT_THROW(dataSet.models().beginInsertChambers(1, std::size_t{1} << 31), gsl::narrowing_error);
    EXPECT_EQ(announced.count(), 0);
}

TEST_F(ModelSetTest, AnEditedChannelValueRecomputesThePopulationsOverIt)
{
    // The further population covers zones 2 and 3, the ones positive in channel 1. A new dilution
    // in channel 0 therefore concerns population 0 alone.
    load(2, {{2, 3}});
    QSignalSpy populations(&dataSet, &ExperimentDataSet::populationsChanged);
    auto* view = dataSet.dataFilterModel();
    // Columns of the data view: the seven first ones, then "Type", "C_ref stock (cp/uL)",
    // "Dilution" of channel 0.
    ASSERT_EQ(view->headerData(9, Qt::Horizontal).toString(), "Dilution");
    // Column 9 is the third one of channel 0, behind the seven first columns: 7 + 2. The header
    // was checked above, so that a shifted table fails there and does not take the value into
    // another field.
    EXPECT_TRUE(view->setData(view->index(0, 9), 4.0));
    EXPECT_EQ(populations.count(), 1) << "population 1 is positive in channel 1 only";
    EXPECT_EQ(dataSet.experiment().chamber(LibOrvid::Index(0)).channelSamples().at(0).dilution, 4.0);
}

TEST_F(ModelSetTest, MergedChambersAreAppendedRowsUnlessTheyBringPoolings)
{
    load(3);
    dataSet.createPooling({LibOrvid::Index(0), LibOrvid::Index(1)});
    QSignalSpy inserted(experimentModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(experimentModel(), &QAbstractItemModel::modelReset);

    dataSet.addExperiment(contentOf(chambers(2, L"C2")));
    ASSERT_EQ(inserted.count(), 1);
    // The pooling is row 0 and chamber 2 is row 1, so the two merged chambers become rows 2 and 3.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 2) << "after the pooling and chamber 2";
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 3);
    EXPECT_EQ(resets.count(), 0);

    // Nothing may be announced here: an insertion of zero rows after row 3 would run from 4 to 3,
    // a range that Qt does not accept.
    dataSet.addExperiment(contentOf(chambers(0, L"C3")));
    EXPECT_EQ(inserted.count(), 1) << "no chamber, no rows";

    auto pooled = chambers(2, L"C4");
    // Pooled before the merge, so that the merge brings a pooling row. Such a row belongs before
    // the plain chambers and cannot be appended, which is why the model is reset.
    pooled.createPooling({LibOrvid::Index(0), LibOrvid::Index(1)});
    dataSet.addExperiment(contentOf(std::move(pooled)));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(resets.count(), 1);
    // The merges make 3 + 2 + 0 + 2 = 7 chambers. Four of them sit in two poolings, which leaves
    // three plain rows.
    EXPECT_EQ(experimentModel()->rowCount(), 5) << "two poolings and three chambers";
}

} // namespace
