#include "gui/experimentmvc/ViewResultsTable.h"

#include "datamodelsupport/ServiceSession.h"
#include "datamodelsupport/TableExperiments.h"
#include "liborvidqt/experimentmvc/ResultsFilterModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Vostra::Gui {
namespace {

using ExperimentMvc::ViewResultsTable;
using Vostra::TestSupport::ServiceSession;
using Vostra::TestSupport::tableContent;
using Vostra::TestSupport::tableDataSet;

std::vector<int> shownColumns(const QTreeView& view)
{
    std::vector<int> shown;
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        if (!view.isColumnHidden(column)) {
            shown.push_back(column);
        }
    }
    return shown;
}

std::vector<int> columnRange(int first, int last)
{
    std::vector<int> range;
    for (int column = first; column <= last; ++column) {
        range.push_back(column);
    }
    return range;
}

std::vector<int> joined(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ViewResultsTable, CollapsedEachPopulationShowsItsFirstThreeColumnsAfterTheLeadingOnes)
{
    const struct {
        bool regulated;
        int columns;
        std::vector<int> shown;
    } table[] = {
        {false, 3 + 16, joined(columnRange(0, 5), columnRange(11, 13))},
        {true, 5 + 16, joined(columnRange(0, 7), columnRange(13, 15))},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.regulated ? "regulated" : "research");
        auto session = row.regulated ? ServiceSession::regulated() : ServiceSession::research();
        auto dataSet = tableDataSet();
        ViewResultsTable results(dataSet.get());
        ASSERT_EQ(results.model()->columnCount(), row.columns);
        EXPECT_EQ(shownColumns(results), row.shown);
        EXPECT_FALSE(results.property("isExpanded").toBool());
        EXPECT_EQ(shownColumns(*results.frozenView()), std::vector<int>{0});
        EXPECT_EQ(results.objectName(), "ViewResultsTable");
    }
}

TEST(ViewResultsTable, TheExpandButtonShowsEveryColumnAndTheStateOutlivesModelChanges)
{
    auto session = ServiceSession::research();
    auto dataSet = tableDataSet();
    ViewResultsTable results(dataSet.get());
    std::unique_ptr<QWidget> tools(results.createToolsWidget());
    auto* button = tools->findChild<QPushButton*>("ExpandViewResultsColumsButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(24, 24));
    EXPECT_TRUE(button->isCheckable());
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(button->toolTip(), "Display/hide additionnal columns.");

    button->click();
    EXPECT_EQ(shownColumns(results), columnRange(0, 18));
    EXPECT_TRUE(results.property("isExpanded").toBool());
    dataSet->setExperiment(tableContent());
    EXPECT_EQ(shownColumns(results), columnRange(0, 18)) << "a reset keeps everything shown";
    dataSet->addPopulation();
    EXPECT_EQ(shownColumns(results), columnRange(0, 26)) << "and so do added columns";
    EXPECT_EQ(shownColumns(*results.frozenView()), std::vector<int>{0});

    button->click();
    EXPECT_FALSE(results.property("isExpanded").toBool());
    EXPECT_EQ(shownColumns(results), joined(joined(columnRange(0, 5), columnRange(11, 13)), columnRange(19, 21)));
    results.expandColumns();
    results.collapseColumns();
    EXPECT_FALSE(button->isChecked()) << "the button keeps its own state";
}

TEST(ViewResultsTable, AHeaderClickSortsTheSharedTableOnceAndKeepsTheFoldedColumns)
{
    auto session = ServiceSession::research();
    auto dataSet = tableDataSet();
    const auto names = [&] {
        QStringList list;
        for (int row = 0; row < dataSet->resultsFilterModel()->rowCount(); ++row) {
            list << dataSet->resultsFilterModel()->index(row, 0).data().toString();
        }
        return list;
    };
    const QStringList before = names();
    QSignalSpy sorts(dataSet->resultsFilterModel(), SIGNAL(sorted(int, Qt::SortOrder)));
    ViewResultsTable results(dataSet.get());
    results.resize(1200, 600);
    results.show();
    QApplication::processEvents();
    EXPECT_EQ(sorts.count(), 0) << "building the table sorts nothing";
    EXPECT_EQ(names(), before);
    EXPECT_FALSE(dataSet->experiment().isModified());

    const QRect section(results.header()->sectionViewportPosition(0), 0, results.header()->sectionSize(0), 150);
    QTest::mouseClick(results.frozenView()->header()->viewport(), Qt::LeftButton, {}, section.center());
    ASSERT_EQ(sorts.count(), 1);
    EXPECT_NE(names(), before);
    EXPECT_TRUE(results.header()->isSortIndicatorShown()) << "both headers show the sort";
    EXPECT_EQ(results.header()->sortIndicatorSection(), 0);
    EXPECT_EQ(shownColumns(results), joined(columnRange(0, 5), columnRange(11, 13)));
    EXPECT_EQ(shownColumns(*results.frozenView()), std::vector<int>{0});
}

} // namespace
} // namespace Vostra::Gui
