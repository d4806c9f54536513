/*
 * Checks the experiment table model over small built experiments: column layout, row tree, cell
 * values, edits with their permissions and audit entries, reads during a write lock, and structure
 * changes. Each test opens a ServiceSession, builds an ExperimentTable from a TableSetup, then
 * reads or writes through the model and compares with the experiment beneath it. The session comes
 * first because a regulated one changes the layout. Column numbers are literal: in research eight
 * sample columns come first, then three per channel and eight per population, while a regulated
 * run inserts two validity columns at 7 and 8.
 */
#include "ExperimentTableFixture.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"

#include <QFont>
#include <QSignalSpy>
#include <QSize>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <set>
#include <thread>

namespace {

using namespace Vostra::LibOrvidQt;
using namespace Vostra::LibOrvidQt::ExperimentMvc;
using Vostra::LibOrvid::Index;
using Vostra::TestSupport::ExperimentTable;
using Vostra::TestSupport::ServiceSession;
using Vostra::TestSupport::TableSetup;

QString title(const QAbstractItemModel& model, int column)
{
    return model.headerData(column, Qt::Horizontal).toString();
}

// For channels 0 and 2 and one population the count is 8 + 2 x 3 + 8 = 22 in research and 10 + 2 x
// 3 + 8 = 24 in a regulated run. The lists pick out some columns and do not describe the entire
// layout.
struct LayoutCase {
    bool regulated;
    int columns;
    // column -> title
    std::vector<std::pair<int, QString>> titles;
    // column -> delegate type that the header returns for Qt::UserRole
    std::vector<std::pair<int, Delegates::Type>> editors;
};

// The two validity columns push the later ones up by two: "Nb Droplets" goes from 7 to 9 and "C
// (cp/uL)" from 15 to 17. Titles repeat, as "Type" does at 8 and 11 in research, so a column has
// to be identified by its number and not by its text.
TEST(ExperimentModel, ColumnLayoutOfTwoChannelsAndOnePopulation)
{
    const std::vector<LayoutCase> cases{
        {false,
         22,
         {{0, "Chamber Name"}, {1, "pos"}, {5, "Sample name"}, {7, "Nb Droplets"}, {8, "Type"},
          {9, "C_ref stock (cp/uL)"}, {10, "Dilution"}, {11, "Type"}, {14, "Dilution"}, {15, "C (cp/uL)"},
          {21, "Relative Uncertainty (CI 95%)"}},
         {{5, Delegates::FreeText}, {8, Delegates::SampleType}, {9, Delegates::ReferenceStockConcentration},
          {10, Delegates::DilutionFactor}}},
        {true,
         24,
         {{7, "Valid Sample"}, {8, "Invalid Sample"}, {9, "Nb Droplets"}, {10, "Type"}, {16, "Dilution"},
          {17, "C (cp/uL)"}},
         {{7, Delegates::CheckBox}, {8, Delegates::CheckBox}, {10, Delegates::SampleType}}},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.regulated ? "regulated" : "research");
        const auto session = expected.regulated ? ServiceSession::regulated() : ServiceSession::research();
        ExperimentTable table(TableSetup{});
        auto& model = table.model();
        // A wrong count ends the test here, since the positions checked below all build on it.
        ASSERT_EQ(model.columnCount(), expected.columns);
        for (const auto& [column, text] : expected.titles) {
            EXPECT_EQ(title(model, column), text) << column;
        }
        for (const auto& [column, type] : expected.editors) {
            EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::UserRole).value<Delegates::Type>(), type);
        }
        EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::UserRole).isValid()) << "read-only column";
        // This is 8 in research and 10 in a regulated run. Column first + 2 is the last of channel
        // 0, first + 3 opens the second channel and first + 6 opens the population. The key of a
        // channel column holds the channel id, 2, and not its rank, 1.
        const int first = model.firstColumnCount();
        EXPECT_EQ(model.columnKey(0), noColumnKey);
        EXPECT_EQ(model.columnKey(first + 2).position, 0u);
        EXPECT_EQ(model.columnKey(first + 3).position, 2u) << "second channel: id 2";
        EXPECT_EQ(model.columnKey(first + 7).position, 0u) << "population 0";
        // Both ends are included: 14 to 21 in research and 16 to 23 in a regulated run, where 23
        // is the last column of the table.
        EXPECT_EQ(model.populationColumnRange(Population::Index{0}), std::make_pair(first + 6, first + 13));
        EXPECT_FALSE(model.headerData(expected.columns, Qt::Horizontal).isValid());
        EXPECT_FALSE(model.headerData(-1, Qt::Horizontal).isValid());
    }
}

TEST(ExperimentModel, PoolingRowsComeFirstWithTheirChambersAsChildren)
{
    const auto session = ServiceSession::research();
    ExperimentTable table(TableSetup{6, {{1, 2}}});
    auto& model = table.model();
    ASSERT_EQ(model.rowCount(), 5);
    // Row 0 is the pooling, named after the sample of its first chamber. Chambers 0, 3, 4 and 5
    // follow in their own order, so chamber 4 is at row 3 and row 2 holds chamber 3.
    const QStringList names{"S2", "C1-A1_S1", "C1-A4_S4", "C1-A5_S5", "C1-A6_S6"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(model.index(row, 0).data().toString(), names[row]);
    }
    EXPECT_EQ(model.topLevelRowOfChamber(4), 3);
    EXPECT_EQ(model.chamberOfTopLevelRow(2), 3u);
    // 4p + 3 for a pooling, 4c + 1 for a top-level chamber, 4c under a pooling row.
    EXPECT_EQ(model.index(0, 0).internalId(), 3u);
    // The id carries the chamber and not the row: row 1 is chamber 0, 4 x 0 + 1, and row 3 is
    // chamber 4, 4 x 4 + 1 = 17.
    EXPECT_EQ(model.index(1, 0).internalId(), 1u);
    EXPECT_EQ(model.index(3, 0).internalId(), 17u);
    const auto pooling = model.index(0, 0);
    ASSERT_EQ(model.rowCount(pooling), 2);
    // Chambers 1 and 2 give 4 x 1 and 4 x 2. Such an id names no pooling, so parent() has to look
    // up which pooling holds the chamber.
    EXPECT_EQ(model.index(0, 0, pooling).internalId(), 4u);
    EXPECT_EQ(model.index(1, 0, pooling).internalId(), 8u);
    EXPECT_EQ(model.parent(model.index(1, 0, pooling)), pooling);
    EXPECT_EQ(model.index(1, 0, pooling).data().toString(), "C1-A3_S3");
    EXPECT_EQ(model.rowCount(model.index(0, 1)), 0) << "children under column 0 only";
}

TEST(ExperimentModel, ChamberPooledChamberAndPoolingRowsShowTheirValues)
{
    const auto session = ServiceSession::research();
    ExperimentTable table(TableSetup{4, {{1, 2}}, {{1, 3}}, true});
    // Differs from the 0 expected for chamber 0, so column 4 proves that each chamber shows its
    // own number.
    table.experiment().chamber(Index(1)).setChipPositionNo(7);
    // An invalid QVariant stands for an empty cell. Sample name, type, reference and dilution (5,
    // 8, 9, 10) belong to the pooling as a whole and are blank on its chambers, while columns 2
    // and 4 belong to the chamber and are blank on the pooling row.
    struct Case {
        int column;
        QVariant single;  // chamber 0, in no pooling
        QVariant pooled;  // chamber 1, under its pooling row
        QVariant pooling; // the pooling row of chambers 1 and 2
    };
    // Column 7 adds up: chambers 1 and 2 hold 20 and 30 droplets, so their pooling shows 50.
    const std::vector<Case> cases{
        {1, "0-0", "1-0", "1-0"},
        {2, "C1", "C1", QVariant()},
        {4, QVariant::fromValue<qulonglong>(0), QVariant::fromValue<qulonglong>(7), QVariant()},
        {5, "S1", QVariant(), "S2"},
        {7, QVariant::fromValue<qulonglong>(10), QVariant::fromValue<qulonglong>(20),
         QVariant::fromValue<qulonglong>(50)},
        {8, "U", QVariant(), "U"},
        {9, "---", QVariant(), "---"},
        {10, 1.0, QVariant(), 1.0},
        {14, "1", "1", "1"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.column);
        EXPECT_EQ(table.chamberCell(0, expected.column).data(), expected.single);
        EXPECT_EQ(table.chamberCell(1, expected.column).data(), expected.pooled);
        EXPECT_EQ(table.poolingCell(0, expected.column).data(), expected.pooling);
    }
    // Counts of the population with specific negatives: a "*" on chamber rows, a plain sum
    // on the pooling row; the pooling's positives are its chambers'.
    const int nbPos = 16;
    const int nbNeg = 17;
    // The star has to go before the conversion: toULongLong() returns 0 for a text such as "5*",
    // and the sums below would then be compared with 0.
    const auto count = [&](std::size_t chamber, int column) {
        return table.chamberCell(chamber, column).data().toString().remove('*').toULongLong();
    };
    EXPECT_TRUE(table.chamberCell(1, nbNeg).data().toString().endsWith('*'));
    EXPECT_EQ(table.poolingCell(0, nbNeg).data().userType(), QMetaType::ULongLong);
    EXPECT_EQ(table.poolingCell(0, nbNeg).data().toULongLong(), count(1, nbNeg) + count(2, nbNeg));
    EXPECT_EQ(table.poolingCell(0, nbPos).data().toULongLong(), count(1, nbPos) + count(2, nbPos));
    // Chamber 1 has 20 droplets, of which 5 are negative and 15 positive; chamber 2 has 30, again
    // with 5 negatives. These fixed numbers back up the sums above, which only compare cells with
    // each other.
    EXPECT_EQ(count(1, nbPos), 15u);
    EXPECT_EQ(count(2, nbNeg), 5u);
    EXPECT_FALSE(table.poolingCell(0, 18).data().isValid()) << "no pooled separability";
    // Poisson over the pooled counts: -ln(10 / 50) against chamber 0's -ln(5 / 10).
    const double single = table.chamberCell(0, 15).data().toDouble();
    // The value is the divisor of the next check. Dividing cancels the constant factors that both
    // rows share and leaves ln 5 / ln 2, about 2.32.
    ASSERT_GT(single, 0.0);
    EXPECT_NEAR(table.poolingCell(0, 15).data().toDouble() / single, std::log(5.0) / std::log(2.0), 1e-3);
    EXPECT_TRUE(table.chamberCell(0, 21).data().toString().endsWith(" %"));
}

// A chamber without droplets has no concentration and no interval: its cells are empty, as
// are those of a pooling of such chambers alone, instead of showing a NaN lower bound.
TEST(ExperimentModel, AChamberWithoutDropletsShowsNoConcentration)
{
    const auto session = ServiceSession::research();
    // With emptyChambers at 2, the last two of the four chambers, 2 and 3, get no droplets. They
    // are also the members of the pooling, so its total is 0 too.
    TableSetup setup{4, {{2, 3}}, {{1, 3}}};
    setup.emptyChambers = 2;
    ExperimentTable table(setup);
    const int nbPos = 16;
    // A count of nothing is a true 0 and stays visible. The concentration would need the logarithm
    // of 0 / 0, so it has no value to show.
    EXPECT_EQ(table.chamberCell(2, nbPos).data(), QVariant::fromValue<qulonglong>(0));
    EXPECT_EQ(table.poolingCell(0, nbPos).data(), QVariant::fromValue<qulonglong>(0));
    // Chamber 0 with its 10 droplets is the counterexample: a column that stayed empty for every
    // chamber would fail there.
    for (const int column : {15, 19, 20, 21}) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(table.chamberCell(2, column).data().isValid());
        EXPECT_FALSE(table.poolingCell(0, column).data().isValid());
        EXPECT_TRUE(table.chamberCell(0, column).data().isValid());
    }
}

TEST(ExperimentModel, ColumnZeroRolesFontsAndHeaders)
{
    const auto session = ServiceSession::research();
    // Population 0, the one with specific negatives, takes columns 14 to 21 and population 1 takes
    // 22 to 29. Without poolings, rows 0 and 1 are chambers 0 and 1.
    ExperimentTable table(TableSetup{2, {}, {{1, 3}, {2}}, true});
    auto& model = table.model();
    const auto cell = table.chamberCell(0, 0);
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), QColor("#e6e6e6"));
    EXPECT_EQ(cell.data(ExperimentModel::QualityFlagRole).toString(), "Green");
    EXPECT_EQ(cell.data(ExperimentModel::ExclusionRole), QVariant(false));
    EXPECT_EQ(cell.data(Qt::SizeHintRole).toSize(), QSize(-1, 30));
    EXPECT_FALSE(cell.data(Qt::FontRole).isValid());
    EXPECT_FALSE(cell.data(Qt::EditRole).isValid()) << "editors read the display role";
    // Column 15 holds the concentration and is set in bold; its neighbour 16 has no font of its
    // own, so a view falls back to its default.
    const auto font = table.chamberCell(0, 15).data(Qt::FontRole).value<QFont>();
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pointSize(), 10);
    EXPECT_FALSE(table.chamberCell(0, 16).data(Qt::FontRole).isValid());

    const QString tip =
        "This population has been defined with a specific set of negative droplets (see Population Editor)";
    EXPECT_EQ(model.headerData(14, Qt::Horizontal, Qt::ToolTipRole).toString(), tip);
    EXPECT_FALSE(model.headerData(22, Qt::Horizontal, Qt::ToolTipRole).isValid()) << "population 1 has none";
    // The title sits on the second column of each group, 15 and 23, and column 16 answers with an
    // empty text. The star marks the population with specific negatives.
    EXPECT_EQ(model.headerData(15, Qt::Horizontal, ExperimentModel::PopulationTitleRole).toString(), "P0*");
    EXPECT_EQ(model.headerData(23, Qt::Horizontal, ExperimentModel::PopulationTitleRole).toString(), "P1");
    EXPECT_EQ(model.headerData(16, Qt::Horizontal, ExperimentModel::PopulationTitleRole).toString(), "");
    // The text colour follows what the column belongs to: black for sample column 3, the channel's
    // colour for 11, which opens channel 2, and for 20 the colour that the fixture gave the
    // population.
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(model.headerData(11, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
              table.experiment().channelColor(2));
    EXPECT_EQ(model.headerData(20, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor("#102030"));
    // Two chambers give vertical sections 0 and 1, so section 2 is out of range.
    EXPECT_EQ(model.headerData(1, Qt::Vertical).toString(), "C1-A2_S2");
    EXPECT_FALSE(model.headerData(2, Qt::Vertical).isValid());
}

TEST(ExperimentModel, SampleEditsInResearchMode)
{
    const auto session = ServiceSession::research();
    ExperimentTable table(TableSetup{4, {{1, 2}}});
    auto& model = table.model();
    const auto set = [&](const QModelIndex& cell, const QVariant& value) { return model.setData(cell, value); };
    const auto& chamber0 = table.experiment().chamber(Index(0));

    // Position through a pooling row: "<position>-<anything>".
    EXPECT_TRUE(set(table.poolingCell(0, 1), "3-0"));
    // Pooled chambers share one position, so a single write on the pooling row moves both of them
    // to 3. A text without the dash is refused.
    EXPECT_EQ(table.experiment().chamber(Index(1)).position(), 3u);
    EXPECT_EQ(table.experiment().chamber(Index(2)).position(), 3u);
    EXPECT_FALSE(set(table.poolingCell(0, 1), "3"));
    // For a single chamber the part after the dash counts as well: "5-2" gives position 5 and
    // sub-position 2.
    EXPECT_TRUE(set(table.chamberCell(0, 1), "5-2"));
    EXPECT_EQ(std::make_pair(chamber0.position(), chamber0.subPosition()), std::make_pair(5ul, 2ul));
    EXPECT_FALSE(set(table.chamberCell(0, 1), "five"));

    // Type, reference concentration and dilution of channel 0 (columns 8, 9, 10).
    const auto cRef = table.chamberCell(0, 9);
    EXPECT_FALSE(cRef.flags().testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(set(cRef, 250.0)) << "only a standard has a reference";
    // Type "S" makes the reference cell editable and starts it at 0. Going back to "U" locks the
    // cell and shows "---" again, whereas setting "S" a second time must not reset the 250 entered
    // in between.
    EXPECT_TRUE(set(table.chamberCell(0, 8), "S"));
    EXPECT_TRUE(cRef.flags().testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(cRef.data().toString(), "0");
    EXPECT_TRUE(set(cRef, 250.0));
    EXPECT_TRUE(set(table.chamberCell(0, 8), "S")) << "the same type again";
    EXPECT_EQ(cRef.data().toString(), "250") << "keeps the reference";
    EXPECT_TRUE(set(table.chamberCell(0, 8), "U"));
    EXPECT_EQ(cRef.data().toString(), "---");
    EXPECT_FALSE(cRef.flags().testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(set(table.chamberCell(0, 8), "X"));
    EXPECT_FALSE(set(table.chamberCell(0, 10), "5.5")) << "a text is no dilution";
    EXPECT_TRUE(set(table.chamberCell(0, 10), 5.5));
    EXPECT_EQ(table.chamberCell(0, 10).data(), QVariant(5.5));
    EXPECT_EQ(table.chamberCell(0, 11).data().toString(), "U") << "channel 2 unchanged";

    // A pooled chamber is edited through its pooling row only.
    EXPECT_FALSE(table.chamberCell(1, 5).flags().testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(table.poolingCell(0, 5).flags().testFlag(Qt::ItemIsEditable));
    // Created only now, so that the notices of the earlier edits are not counted.
    QSignalSpy repaint(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(set(table.poolingCell(0, 5), "Pool"));
    EXPECT_EQ(table.experiment().chamber(Index(2)).sampleName(), L"Pool");
    // One notice covers both children, from column 4 of chamber 1 to column 6 of chamber 2, one
    // column to each side of the name in 5. Both corners lie under the same pooling row, as Qt
    // requires for a dataChanged range.
    ASSERT_EQ(repaint.count(), 1);
    EXPECT_EQ(repaint.at(0).at(0).toModelIndex(), table.chamberCell(1, 4));
    EXPECT_EQ(repaint.at(0).at(1).toModelIndex(), table.chamberCell(2, 6));
    // Read-only columns refuse; nothing edited is not recorded anywhere in research mode.
    EXPECT_FALSE(set(table.chamberCell(0, 2), "C9"));
    EXPECT_FALSE(set(table.chamberCell(0, 15), 1.0));
    EXPECT_TRUE(table.auditMessages().empty());
    // The fixture clears this flag after building, so it is the edits above that set it.
    EXPECT_TRUE(table.experiment().isModified());
}

TEST(ExperimentModel, ChannelEditsAnnounceThePopulationsOverThatChannel)
{
    const auto session = ServiceSession::research();
    // Under threshold zoning every zone has a side in each channel: each population is
    // measured on both channels.
    ExperimentTable table(TableSetup{2, {}, {{1}, {2}}});
    QSignalSpy modified(&table.model(), &ExperimentModel::valueModified);
    // Returns the populations named since the last call, in signal order, and empties the spy so
    // that each check sees just its own edit.
    const auto announced = [&] {
        std::vector<std::size_t> populations;
        for (const auto& call : modified) {
            populations.push_back(call.at(0).value<Population::Index>().position);
        }
        modified.clear();
        return populations;
    };
    // Column 8 is the type of channel 0 and column 13 the dilution of channel 2, where the text
    // "5.5" is refused because a number is needed. The sample name in column 5 belongs to no
    // channel, so it announces nothing.
    table.model().setData(table.chamberCell(0, 8), "P");
    EXPECT_EQ(announced(), std::vector<std::size_t>({0, 1}));
    table.model().setData(table.chamberCell(0, 13), "5.5");
    EXPECT_EQ(announced(), std::vector<std::size_t>({0, 1})) << "a refused edit announces too";
    table.model().setData(table.chamberCell(0, 5), "Name");
    EXPECT_TRUE(announced().empty());
}

TEST(ExperimentModel, ValidityAndSampleEditsOfARegulatedRun)
{
    struct Case {
        const char* login;
        // 0 is undefined, 1 valid and 2 invalid. Columns 7 and 8 are two check boxes over this one
        // value.
        int validity;
        int column;
        bool checked;
        bool accepted;
        int validityAfter;
        std::wstring entry;
    };
    // The first case clears "Valid Sample" on an invalid sample: the box is already empty, yet the
    // write takes 2 to 0. The third ticks "Invalid Sample" on a valid one and replaces 1 by 2. An
    // empty entry means that no audit message may appear.
    const std::vector<Case> cases{
        {"validator", 2, 7, false, true, 0, L"Chamber A1 sample validity set to: undefined"},
        {"validator", 0, 7, true, true, 1, L"Chamber A1 sample validity set to: valid"},
        {"validator", 1, 8, true, true, 2, L"Chamber A1 sample validity set to: invalid"},
        {"reader", 0, 7, true, false, 0, L""},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(std::string(expected.login) + " column " + std::to_string(expected.column));
        auto session = ServiceSession::regulated();
        ExperimentTable table(TableSetup{2, {}, {{1, 3}}, false, true});
        if (std::string(expected.login) == "validator") {
            session.loginAsValidator(L"val");
        } else {
            session.loginWithoutPermissions(L"reader");
        }
        // The starting state goes directly into the chamber and not through a check box, so a case
        // can begin at whichever validity it needs.
        table.experiment().chamber(Index(0)).setValidity(expected.validity);
        const auto cell = table.chamberCell(0, expected.column);
        // Both logins see the same flags. For the reader it is setData() that turns the tick down,
        // not a disabled box.
        EXPECT_TRUE(cell.flags().testFlag(Qt::ItemIsUserCheckable));
        EXPECT_FALSE(cell.flags().testFlag(Qt::ItemIsEditable));
        EXPECT_EQ(table.model().setData(cell, expected.checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole),
                  expected.accepted);
        EXPECT_EQ(table.experiment().chamber(Index(0)).validity(), expected.validityAfter);
        const auto messages = table.auditMessages();
        if (expected.entry.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back(), expected.entry);
        }
        // Both boxes are read back after each write, as ticking one has to clear the other.
        EXPECT_EQ(table.chamberCell(0, 7).data(Qt::CheckStateRole),
                  QVariant(expected.validityAfter == 1 ? Qt::Checked : Qt::Unchecked));
        EXPECT_EQ(table.chamberCell(0, 8).data(Qt::CheckStateRole),
                  QVariant(expected.validityAfter == 2 ? Qt::Checked : Qt::Unchecked));
    }
}

TEST(ExperimentModel, RegulatedSampleEditsNeedAnalysePermissionAndAreAudited)
{
    auto session = ServiceSession::regulated();
    ExperimentTable table(TableSetup{3, {{1, 2}}, {{1, 3}}, false, true});
    auto& model = table.model();
    // This login may change the validity, as the test above shows, but the sample name needs a
    // further permission. The refused write leaves both the name and the audit trail untouched.
    session.loginAsValidator(L"val");
    EXPECT_FALSE(model.setData(table.chamberCell(0, 5), "New"));
    EXPECT_EQ(table.experiment().chamber(Index(0)).sampleName(), L"S1");
    EXPECT_TRUE(table.auditMessages().empty());

    session.loginWithAllPermissions(L"admin");
    EXPECT_TRUE(model.setData(table.chamberCell(0, 5), "New"));
    EXPECT_TRUE(model.setData(table.chamberCell(0, 5), "New")) << "unchanged: no entry";
    // The order matters: the reference in column 11 is accepted only once the type is "S". In the
    // regulated layout channel 0 has columns 10 to 12.
    EXPECT_TRUE(model.setData(table.chamberCell(0, 10), "S"));
    EXPECT_TRUE(model.setData(table.chamberCell(0, 11), 12.5));
    EXPECT_TRUE(model.setData(table.chamberCell(0, 12), 2.0));
    EXPECT_TRUE(model.setData(table.chamberCell(0, 1), "4-0"));
    // One tick on the pooling row marks chambers 1 and 2 and is recorded for each of them, as A2
    // and A3.
    EXPECT_TRUE(model.setData(table.poolingCell(0, 8), Qt::Checked, Qt::CheckStateRole));
    const std::vector<std::wstring> expected{
        L"Chamber A1 sample name set to: New",
        L"Chamber A1 Blue sample type set to: S",
        L"Chamber A1 Blue reference stock concentration set to: 12.5",
        L"Chamber A1 Blue dilution set to: 2",
        L"Chamber A1 position set to: 4-0",
        L"Chamber A2 sample validity set to: invalid",
        L"Chamber A3 sample validity set to: invalid",
    };
    // Seven writes give seven entries: the repeated name adds none and the pooling adds two.
    // Comparing whole lists also checks the order and that nothing else was recorded.
    EXPECT_EQ(table.auditMessages(), expected);
}

TEST(ExperimentModel, ACellAskedWhileAWriterHoldsTheLockIsEmptyAndDoesNotWait)
{
    const auto session = ServiceSession::research();
    ExperimentTable table(TableSetup{2});
    auto& model = table.model();
    const auto cell = table.chamberCell(0, 5);
    // Calls the base version past the override to get the flags expected under the lock. They must
    // differ from the flags of the free, editable cell, or the later comparison would prove
    // nothing. The assertion runs before the thread starts, because leaving the test with an
    // unjoined std::thread would terminate the process.
    const auto base = model.QAbstractItemModel::flags(cell);
    ASSERT_NE(model.flags(cell), base);

    std::promise<void> locked;
    std::promise<void> release;
    // The lock is taken and released on this thread, and the locked promise ensures that it is
    // held before the first read. If a read did wait, the 10 second limit would free it, and the
    // test would fail on the 2 second bound instead of hanging.
    std::thread writer([&] {
        table.dataSet().lock().lockForWrite();
        locked.set_value();
        release.get_future().wait_for(std::chrono::seconds(10));
        table.dataSet().lock().unlock();
    });
    locked.get_future().wait();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(cell.data().isValid());
    EXPECT_FALSE(table.chamberCell(0, 0).data(ExperimentModel::QualityFlagRole).isValid());
    EXPECT_FALSE(model.headerData(5, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_EQ(model.flags(cell), base);
    EXPECT_EQ(table.sorting().index(0, 0).data(), QVariant());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    release.set_value();
    writer.join();
    // The empty answer is not kept: the same index gives the name again once the lock is free.
    EXPECT_EQ(cell.data().toString(), "S1");
}

TEST(ExperimentModel, StructureNoticesKeepTheModelConsistent)
{
    const auto session = ServiceSession::research();
    // Starts with three top-level rows: the pooling of chambers 1, 2 and 3, then chambers 0 and 4.
    // Each change of the data below stands between a begin and an end call, and the fixture's
    // testers abort the run when the notices and the rows disagree.
    ExperimentTable table(TableSetup{5, {{1, 2, 3}}});
    auto& model = table.model();
    auto& dataSet = table.dataSet();

    // A population: one column group more, and less again.
    model.beginInsertPopulationColumns();
    dataSet.addPopulation();
    model.endInsertPopulationColumns();
    EXPECT_EQ(model.columnCount(), 8 + 6 + 16);
    model.beginRemovePopulationColumns();
    dataSet.removePopulation(Population::Index{1});
    model.endRemovePopulationColumns();
    EXPECT_EQ(model.columnCount(), 8 + 6 + 8);

    // Chambers of a merged experiment become top-level rows.
    auto added = Vostra::TestSupport::experimentWithChambers({0, 2}, 0);
    for (const auto* id : {L"B1", L"B2"}) {
        added.addChamber(Vostra::TestSupport::ChamberBuilder({0, 2}).ids(L"C2", id).build());
    }
    Vostra::LibOrvid::CompensationWithName none{L"", Vostra::LibOrvid::Compensation(2)};
    const int rows = model.rowCount();
    // The two chambers go after the present rows: the first new row is 3, and 5 rows result.
    model.beginInsertChambers(rows, 2);
    ASSERT_NO_THROW(dataSet.addExperiment(Data::ExperimentContent(std::move(added), std::move(none), {})));
    model.endInsertChambers();
    ASSERT_EQ(model.rowCount(), rows + 2);

    // A pooled chamber and a single chamber go; the sorting renumbers the positions.
    table.sorting().sort(0, Qt::AscendingOrder);
    // Takes the first and last chamber, here the same one. Later chambers move down by one: the
    // pooling keeps 1 and the former 3, now 2, and the single chamber 4 becomes 3, which is why
    // Index(3) is removed next.
    model.beginRemoveChambers(Index(2), Index(2));
    table.experiment().removeChamber(Index(2));
    model.endRemoveChambers();
    EXPECT_EQ(model.rowCount(table.poolingCell(0, 0)), 2);
    model.beginRemoveChambers(Index(3), Index(3));
    table.experiment().removeChamber(Index(3));
    model.endRemoveChambers();
    // Five chambers are left, two of them pooled and sharing a position. The set reduces them to
    // four values: the pooling, chamber 0, B1 and B2.
    std::set<std::uint64_t> tops;
    for (const auto& [position, sub] : table.positions()) {
        tops.insert(position);
    }
    EXPECT_EQ(tops, std::set<std::uint64_t>({0, 1, 2, 3})) << "dense after removals";

    // A new pooling: a reset.
    model.beginReset();
    // Chamber 4 is now B2. Pooled with chamber 0 it leaves B1 as the only single chamber, so two
    // poolings and one chamber make 3 rows.
    table.experiment().createPooling({Index(0), Index(4)});
    model.endReset();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.rowCount(table.poolingCell(1, 0)), 2);
}

} // namespace
