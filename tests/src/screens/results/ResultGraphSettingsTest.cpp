#include "screens/results/AbstractViewResultsPlot.h"
#include "screens/results/LinearLogWidget.h"
#include "screens/widgets/ColoredBallWidget.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::Data::ExperimentDataSet;
using PopulationIndex = LibOrvidQt::Population::Index;

void loadPopulations(ExperimentDataSet& dataSet, std::size_t count)
{
    auto experiment = TestSupport::experimentWithChambers({0, 1, 2}, 1);
    for (std::size_t i = 0; i < count; ++i) {
        experiment.population(experiment.addPopulation()) = LibOrvidQt::Population::Population(
            {i}, QStringLiteral("P%1").arg(i), QColor::fromHsv(static_cast<int>(40 * i), 200, 200));
    }
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
}

// The box's rows as the user sees them, and its emissions as "box:population" / "box:linear".
struct SettingsBox {
    explicit SettingsBox(ExperimentDataSet& dataSet) : widget(&dataSet)
    {
        combos = widget.findChildren<QComboBox*>();
        const auto checks = widget.findChildren<QCheckBox*>();
        for (int i = 0; i < checks.size(); i += 2) {
            linear.push_back(checks[i]);
            log.push_back(checks[i + 1]);
        }
        QObject::connect(&widget, &LinearLogWidget::populationSelectionChanged,
                         [this](size_t box, boost::optional<PopulationIndex> population) {
                             populations.push_back(std::to_string(box) + ":" +
                                                   (population ? std::to_string(population->position) : "none"));
                         });
        QObject::connect(&widget, &LinearLogWidget::scaleChanged, [this](size_t box, bool isLinear) {
            scales.push_back(std::to_string(box) + ":" + (isLinear ? "linear" : "log"));
        });
    }
    std::vector<int> currentIndexes() const
    {
        std::vector<int> indexes;
        for (auto* combo : combos) {
            indexes.push_back(combo->currentIndex());
        }
        return indexes;
    }

    LinearLogWidget widget;
    QList<QComboBox*> combos;
    std::vector<QCheckBox*> linear;
    std::vector<QCheckBox*> log;
    std::vector<std::string> populations;
    std::vector<std::string> scales;
};

TEST(LinearLogWidgetTest, RowsStartOnTheirOwnPopulationWhenItExists)
{
    ExperimentDataSet dataSet;
    loadPopulations(dataSet, 2);
    SettingsBox box(dataSet);
    ASSERT_EQ(box.combos.size(), 3);
    ASSERT_EQ(box.linear.size(), 3u);
    EXPECT_EQ(box.currentIndexes(), (std::vector<int>{0, 1, -1}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(box.linear[i]->isChecked()) << i;
        EXPECT_FALSE(box.log[i]->isChecked()) << i;
    }
    QStringList headers;
    for (auto* label : box.widget.findChildren<QLabel*>()) {
        headers << label->text();
    }
    EXPECT_EQ(headers, (QStringList{"Population", "Linear Scale", "Log Scale"}));
    EXPECT_EQ(box.widget.toolTip(), QStringLiteral("Select log or linear scale for your graph axis"));

    // Box 2 shows none until the host chooses a population for it.
    auto* ball2 = box.widget.findChildren<ColoredBallWidget*>().at(2);
    box.widget.setPopulationSelection(2, PopulationIndex(1));
    EXPECT_EQ(box.populations, (std::vector<std::string>{"2:1"}));
    EXPECT_EQ(ball2->color(), dataSet.population(PopulationIndex(1)).color);
}

TEST(LinearLogWidgetTest, RemovingPopulationsMovesOrEmptiesTheRows)
{
    ExperimentDataSet dataSet;
    loadPopulations(dataSet, 3);
    SettingsBox box(dataSet);
    EXPECT_EQ(box.currentIndexes(), (std::vector<int>{0, 1, 2}));

    // The last population goes: the row that showed it moves to the new last one.
    dataSet.removePopulation(PopulationIndex(2));
    EXPECT_EQ(box.currentIndexes(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(box.populations.back(), "2:1");

    dataSet.removePopulation(PopulationIndex(1));
    dataSet.removePopulation(PopulationIndex(0));
    EXPECT_EQ(box.currentIndexes(), (std::vector<int>{-1, -1, -1}));
    ASSERT_GE(box.populations.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(box.populations.end() - 3, box.populations.end()),
              (std::vector<std::string>{"0:none", "1:none", "2:none"}));
    for (auto* combo : box.combos) {
        EXPECT_EQ(combo->count(), 0);
    }
}

TEST(LinearLogWidgetTest, TheTwoScaleBoxesOfARowStayExclusive)
{
    ExperimentDataSet dataSet;
    loadPopulations(dataSet, 1);
    SettingsBox box(dataSet);

    box.log[1]->click();
    EXPECT_FALSE(box.linear[1]->isChecked());
    EXPECT_TRUE(box.log[1]->isChecked());
    EXPECT_EQ(box.scales, (std::vector<std::string>{"1:log", "1:log"}));

    box.scales.clear();
    box.log[1]->click();
    EXPECT_TRUE(box.linear[1]->isChecked());
    EXPECT_EQ(box.scales, (std::vector<std::string>{"1:linear", "1:linear"}));

    // Unchecking the linear box switches the row to log.
    box.scales.clear();
    box.linear[0]->click();
    EXPECT_TRUE(box.log[0]->isChecked());
    EXPECT_EQ(box.scales.back(), "0:log");

    // A plot that switched by itself: the row follows and the scale is reported.
    box.scales.clear();
    box.widget.scaleAutomaticallyChanged(2, false);
    EXPECT_FALSE(box.linear[2]->isChecked());
    EXPECT_TRUE(box.log[2]->isChecked());
    ASSERT_FALSE(box.scales.empty());
    EXPECT_EQ(box.scales.back(), "2:log");
    box.widget.scaleAutomaticallyChanged(7, false); // no such row: ignored
}

// A page whose plots are plain widgets, recording what the base routes to it.
class RecordingPage : public AbstractViewResultsPlot {
public:
    RecordingPage(ExperimentDataSet* dataSet, int plotCount, bool withLegend)
        : AbstractViewResultsPlot(dataSet, nullptr)
    {
        for (int i = 0; i < plotCount; ++i) {
            m_plots.push_back(new QWidget(this));
        }
        if (withLegend) {
            m_legend = new QLabel(QStringLiteral("legend"), this);
        }
        setupLayout(dataSet);
    }

    std::vector<QWidget*> m_plots;
    QWidget* m_legend = nullptr;
    std::vector<std::string> calls;

protected:
    std::vector<QWidget*> plots() override { return m_plots; }
    QWidget* legendBox() override { return m_legend; }
    void applySelection(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes) override
    {
        calls.push_back("selection:" + std::to_string(indexes.size()));
    }
    void setPlotPopulation(size_t boxId, boost::optional<PopulationIndex> population) override
    {
        calls.push_back("population:" + std::to_string(boxId) + ":" +
                        (population ? std::to_string(population->position) : "none"));
    }
    void setPlotScale(size_t boxId, bool isLinear) override
    {
        calls.push_back("scale:" + std::to_string(boxId) + ":" + (isLinear ? "linear" : "log"));
    }
};

// (row, column) of the widget in the grid, or (-1, -1).
std::pair<int, int> cellOf(QGridLayout* grid, QWidget* widget)
{
    const int index = grid->indexOf(widget);
    if (index < 0) {
        return {-1, -1};
    }
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return {row, column};
}

TEST(AbstractViewResultsPlotTest, PlotsGoTwoPerRowAroundTheSettingsCell)
{
    ExperimentDataSet dataSet;
    loadPopulations(dataSet, 1);
    const struct {
        int plots;
        std::vector<std::pair<int, int>> cells;
    } cases[] = {{3, {{0, 0}, {0, 1}, {1, 0}}},
                 {2, {{0, 0}, {0, 1}}},
                 {5, {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}}}};
    for (const auto& c : cases) {
        RecordingPage page(&dataSet, c.plots, false);
        auto* grid = qobject_cast<QGridLayout*>(page.layout()->itemAt(0)->layout());
        ASSERT_NE(grid, nullptr);
        for (int i = 0; i < c.plots; ++i) {
            EXPECT_EQ(cellOf(grid, page.m_plots[static_cast<std::size_t>(i)]), c.cells[static_cast<std::size_t>(i)])
                << c.plots << " plots, plot " << i;
        }
        // The settings column sits alone in (1, 1); with two plots it is all of row 1.
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        int settingsItems = 0;
        for (int item = 0; item < grid->count(); ++item) {
            grid->getItemPosition(item, &row, &column, &rowSpan, &columnSpan);
            if (row == 1 && column == 1) {
                ++settingsItems;
                EXPECT_NE(grid->itemAt(item)->layout(), nullptr);
            }
            if (c.plots == 2) {
                EXPECT_FALSE(row == 1 && column == 0) << "row 1 holds only the settings box";
            }
        }
        EXPECT_EQ(settingsItems, 1) << c.plots;
    }
}

TEST(AbstractViewResultsPlotTest, TheSettingsRowHoldsTheLegendOnlyWhenThereIsOne)
{
    ExperimentDataSet dataSet;
    loadPopulations(dataSet, 1);
    for (const bool withLegend : {false, true}) {
        RecordingPage page(&dataSet, 3, withLegend);
        auto* grid = qobject_cast<QGridLayout*>(page.layout()->itemAt(0)->layout());
        auto* column = grid->itemAtPosition(1, 1)->layout();
        ASSERT_NE(column, nullptr);
        ASSERT_EQ(column->count(), 3);
        auto* row = column->itemAt(1)->layout();
        ASSERT_NE(row, nullptr);
        // stretch, settings box, [legend], stretch
        ASSERT_EQ(row->count(), withLegend ? 4 : 3) << withLegend;
        EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr);
        EXPECT_EQ(row->itemAt(1)->widget(), page.settingsBox());
        if (withLegend) {
            EXPECT_EQ(row->itemAt(2)->widget(), page.m_legend);
        }
        EXPECT_NE(row->itemAt(row->count() - 1)->spacerItem(), nullptr);
    }
}

TEST(AbstractViewResultsPlotTest, TheSettingsAndTheSelectionReachTheDerivedPage)
{
    ExperimentDataSet dataSet;
    loadPopulations(dataSet, 3);
    RecordingPage page(&dataSet, 3, false);
    page.calls.clear();

    auto checks = page.settingsBox()->findChildren<QCheckBox*>();
    checks[3]->click(); // the log box of plot 2
    ASSERT_FALSE(page.calls.empty());
    EXPECT_EQ(page.calls.back(), "scale:1:log");

    page.calls.clear();
    page.setPopulationSelection(0, PopulationIndex(2));
    EXPECT_EQ(page.calls, (std::vector<std::string>{"population:0:2"}));

    page.calls.clear();
    const QList<LibOrvidQt::ExperimentMvc::SortedIndex> none;
    page.onChamberSelectionChanged(none);
    page.setChamberSelection(none);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"selection:0", "selection:0"}));
}

} // namespace
} // namespace Vostra::Gui
