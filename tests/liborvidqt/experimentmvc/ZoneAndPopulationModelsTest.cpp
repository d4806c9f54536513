/*
 * Checks the two list models beside the plots: one with check boxes per zone, the other with one
 * selectable population at a time. Both read their rows from an ExperimentDataSet held by raw
 * pointer, which therefore has to outlive them. The experiment is changed directly in the tests,
 * so the models must be told, by a reset or by begin and end calls around the change. An item
 * model tester watches the models in most tests and aborts on inconsistent row signals, while
 * signal spies count what is announced.
 */
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"
#include "liborvidqt/zoning/Polygons.h"

#include "datamodelsupport/ExperimentBuilder.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace Vostra::LibOrvidQt::Population {
// GoogleTest finds this overload by argument-dependent lookup. The namespace of the optional's
// element type takes part in that lookup, so the function has to stand in Population and not in
// the unnamed namespace below.
void PrintTo(const boost::optional<Index>& choice, std::ostream* out)
{
    *out << (choice ? std::to_string(choice->position) : std::string("none"));
}
} // namespace Vostra::LibOrvidQt::Population

namespace {

using namespace Vostra::LibOrvidQt;
using Vostra::LibOrvid::ZoneContainer_t;
using Data::ExperimentDataSet;
using PopulationChoice = boost::optional<Population::Index>;

// Three channels: eight threshold zones.
std::unique_ptr<ExperimentDataSet> dataSetOver(const std::vector<std::size_t>& channels)
{
    auto dataSet = std::make_unique<ExperimentDataSet>();
    auto experiment = Vostra::TestSupport::experimentWithChambers(channels, 1);
    // Built before the experiment is moved away in the next line, because it needs the
    // experiment's channel count.
    Vostra::LibOrvid::CompensationWithName none{L"", Vostra::LibOrvid::Compensation(experiment.channelCount())};
    dataSet->setExperiment(Data::ExperimentContent(std::move(experiment), std::move(none), {}));
    return dataSet;
}

// Returns what setData answers, so a refused tick shows as false. A row past the end yields an
// invalid model index, which is handed on as it is.
bool tick(ZoneModel& model, int row, int column, Qt::CheckState state)
{
    return model.setData(model.index(row, column), state, Qt::CheckStateRole);
}

TEST(ZoneModel, TicksKeepTheirListAscendingAndUntickOneOccurrence)
{
    const auto dataSet = dataSetOver({0, 2, 4});
    ZoneModel model(dataSet.get());
    // Declared after the model, so it is destroyed first.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 8);
    QSignalSpy changes(&model, &ZoneModel::zoneCheckedChanged);

    // The zones 2 and 7 leave room in the middle: ticking 5 must insert between them, not append.
    model.setPositiveZones({2, 7});
    ASSERT_EQ(changes.count(), 1);
    EXPECT_TRUE(tick(model, 5, ZoneModel::PositiveColumn, Qt::Checked));
    EXPECT_EQ(model.positiveZones(), ZoneContainer_t({2, 5, 7}));
    EXPECT_EQ(model.index(5, 2).data(Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_TRUE(tick(model, 5, ZoneModel::PositiveColumn, Qt::Checked)) << "sets, does not toggle";
    EXPECT_EQ(model.positiveZones(), ZoneContainer_t({2, 5, 7}));
    EXPECT_TRUE(tick(model, 5, ZoneModel::PositiveColumn, Qt::Unchecked));
    EXPECT_EQ(model.positiveZones(), ZoneContainer_t({2, 7}));
    // One signal for the list set at the start and three for the ticks. The repeated tick of zone
    // 5 is announced as well, although it leaves the list unchanged; setting an equal list below
    // is not.
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(changes.last().at(0).value<ZoneContainer_t>(), ZoneContainer_t({2, 7}));

    model.setPositiveZones({2, 7});
    EXPECT_EQ(changes.count(), 4) << "the same list again announces nothing";

    // Three refusals: the name column has no check box, row 8 is past the last row 7, and a
    // checkable cell accepts only the check state role. None of them sends a signal.
    EXPECT_FALSE(tick(model, 1, ZoneModel::NameColumn, Qt::Checked));
    EXPECT_FALSE(tick(model, 8, ZoneModel::VisibleColumn, Qt::Checked));
    EXPECT_FALSE(model.setData(model.index(1, 0), Qt::Checked, Qt::EditRole));
    EXPECT_EQ(changes.count(), 4);

    // checkZones appends without looking for duplicates, so the list works as a count per zone:
    // {3, 3} needs two unticks before zone 3 is off. Unticking through the cell takes away one
    // entry, and uncheckAllZones empties the list whatever the counts.
    model.checkZones({3});
    model.checkZones({3});
    EXPECT_EQ(model.visibleZones(), ZoneContainer_t({3, 3}));
    tick(model, 3, ZoneModel::VisibleColumn, Qt::Unchecked);
    EXPECT_EQ(model.index(3, 0).data(Qt::CheckStateRole), QVariant(Qt::Checked)) << "one of the two remains";
    model.uncheckAllZones();
    EXPECT_TRUE(model.visibleZones().empty());
}

TEST(ZoneModel, CellsHeadersAndFlags)
{
    const auto dataSet = dataSetOver({0, 2});
    ZoneModel model(dataSet.get());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Visible");
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Negative");
    EXPECT_FALSE(model.headerData(4, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    // Name cells show text and have no check box; the check columns are the opposite, without
    // display text.
    EXPECT_FALSE(model.index(0, 1).flags().testFlag(Qt::ItemIsUserCheckable));
    EXPECT_TRUE(model.index(0, 3).flags().testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.index(0, 1).data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(model.index(0, 0).data(Qt::DisplayRole).isValid());
    // The expected name comes from the experiment's own zoning, so the test does not fix how zones
    // are named.
    EXPECT_EQ(model.index(2, 1).data().toString(), Zoning::zoneName(dataSet->experiment().zoning(), 2));
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(model.index(1, column).data(Qt::TextAlignmentRole).toInt(), 132);
    }
    model.setNegativeZones(false, {1});
    EXPECT_EQ(model.index(1, 3).data(Qt::CheckStateRole), QVariant(Qt::Checked));
}

TEST(ZoneModel, PolygonZoningKeepsARowForARemovedZone)
{
    const auto dataSet = dataSetOver({0, 2});
    ZoneModel model(dataSet.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Zoning::Polygons polygons({0, 2}, 1, false);
    polygons.addZone(0, 2, QPolygonF({{0, 0}, {1, 0}, {1, 1}}));
    polygons.addZone(0, 2, QPolygonF({{2, 2}, {3, 2}, {3, 3}}));
    // Removing the first polygon leaves its place in the numbering. The second zone stays at row 1
    // with the name "2" and does not slide to row 0, so zone numbers stored elsewhere keep their
    // meaning.
    polygons.removeZone(0);
    dataSet->experiment().resetZoning(polygons);
    // The zoning was replaced in the data set behind the model's back, so the reset has to come
    // before any row is read again.
    model.reset();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 1).data().toString(), "1");
    EXPECT_EQ(model.index(1, 1).data().toString(), "2");
}

// Holds three populations, P0 to P2, where population i contains just zone i, so a selected zone
// list tells which population it came from. Rows are population positions.
class PopulationModelTest : public ::testing::Test {
protected:
    PopulationModelTest() : dataSet(dataSetOver({0, 2}))
    {
        // The populations are added before the model exists, so no begin and end calls are needed
        // here.
        for (int i = 0; i < 3; ++i) {
            addPopulation(QString("P%1").arg(i), {static_cast<std::size_t>(i)});
        }
        model = std::make_unique<PopulationModel>(dataSet.get());
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // Changes the experiment only. Once the model exists, callers have to put the call between
    // beginAddPopulation and endAddPopulation, or the model's row count changes unannounced.
    void addPopulation(const QString& name, std::vector<std::size_t> zones)
    {
        auto& population = dataSet->experiment().population(dataSet->experiment().addPopulation());
        population.name = name;
        population.color = QColor("#102030");
        population.zones = std::move(zones);
    }
    void removePopulation(std::size_t position)
    {
        // The model is told before the population goes and again afterwards; the selection is
        // checked against what remains.
        model->beginRemovePopulation(Population::Index{position});
        dataSet->experiment().removePopulation(Population::Index{position});
        model->endRemovePopulation();
    }
    // Column 2 is the check column; state 2 selects the row and 0 clears it.
    bool check(int row, int state) { return model->setData(model->index(row, 2), state, Qt::CheckStateRole); }

    // Members are destroyed in reverse order: the tester, then the model, then the data set the
    // model points to.
    std::unique_ptr<ExperimentDataSet> dataSet;
    std::unique_ptr<PopulationModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(PopulationModelTest, CheckingARowMovesTheSelection)
{
    QSignalSpy selections(model.get(), &PopulationModel::populationSelectionChanged);
    QSignalSpy refreshed(model.get(), &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model->selectedZoneIds().empty());
    ASSERT_TRUE(check(0, 2));
    ASSERT_TRUE(check(1, 2));
    // The first check finds no earlier selection and repaints nothing through dataChanged. The
    // second one moves the selection from row 0 to row 1 and reports the whole of row 0, columns 0
    // to 2, so that its old check mark disappears.
    ASSERT_EQ(refreshed.count(), 1) << "row 0 repainted";
    EXPECT_EQ(refreshed.at(0).at(0).toModelIndex(), model->index(0, 0));
    EXPECT_EQ(refreshed.at(0).at(1).toModelIndex(), model->index(0, 2));
    EXPECT_EQ(selections.last().at(0).value<PopulationChoice>(), PopulationChoice(Population::Index{1}));
    EXPECT_EQ(model->index(1, 2).data(Qt::CheckStateRole), QVariant(2));
    EXPECT_EQ(model->index(0, 2).data(Qt::CheckStateRole), QVariant(0));
    EXPECT_EQ(model->selectedZoneIds(), std::vector<std::size_t>({1}));

    // Unchecking the selected row leaves no selection, which is announced as an empty choice.
    ASSERT_TRUE(check(1, 0));
    EXPECT_EQ(selections.last().at(0).value<PopulationChoice>(), PopulationChoice());

    const int before = selections.count();
    EXPECT_TRUE(model->setData(model->index(1, 1), 2, Qt::CheckStateRole)) << "other columns accept and ignore";
    EXPECT_FALSE(model->selection());
    // Row 3 is past the three populations and is refused, unlike the other column above, which
    // returns true and changes nothing.
    EXPECT_FALSE(check(3, 2));
    // Nothing is selected already, so repeating that is silent. This keeps views that report their
    // selection to each other from answering endlessly.
    model->selectionChangedInSomeView(boost::none);
    EXPECT_EQ(selections.count(), before);
    model->selectionChangedInSomeView(Population::Index{2});
    EXPECT_EQ(selections.count(), before + 1);
    EXPECT_EQ(model->selection(), PopulationChoice(Population::Index{2}));
}

TEST_F(PopulationModelTest, CellsServeColourNameAndAlignment)
{
    EXPECT_EQ(model->index(0, 0).data(PopulationModel::ColorRole).value<QColor>(), QColor("#102030"));
    EXPECT_FALSE(model->index(0, 1).data(PopulationModel::ColorRole).isValid());
    EXPECT_EQ(model->index(2, 1).data().toString(), "P2");
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(model->index(0, column).data(Qt::TextAlignmentRole).toInt(), 132);
    }
    EXPECT_EQ(int(model->index(0, 2).flags()), 49);
}

TEST_F(PopulationModelTest, RemovalsDropASelectionThatNoLongerFits)
{
    QSignalSpy selections(model.get(), &PopulationModel::populationSelectionChanged);
    check(1, 2);
    removePopulation(1);
    EXPECT_FALSE(model->selection()) << "the selected population went";
    EXPECT_EQ(selections.last().at(0).value<PopulationChoice>(), PopulationChoice());

    model->beginAddPopulation();
    // Fills the gap between the begin and end calls; the rows are now P0, P2 and P3.
    addPopulation("P3", {3});
    model->endAddPopulation();
    ASSERT_EQ(model->rowCount(), 3);
    check(2, 2);
    // The selection is a position, not a population. P3 moves from row 2 to row 1, but the stored
    // 2 is not shifted along; it no longer fits two rows and is dropped.
    removePopulation(0);
    EXPECT_FALSE(model->selection()) << "row 2 is beyond the two that remain";

    check(1, 2);
    // A reset clears the selection even though row 1 still exists afterwards.
    model->beginReset();
    model->endReset();
    EXPECT_FALSE(model->selection());
}

} // namespace
