// The result-graphs screen: its tabs and plots, the selection each page gets, distinct
// populations at each show, the legend's optimal concentration, and the images its writers draw
// for the plot export, with file names made safe from the population names.

#include "screens/experiment/ViewResultsGraphs.h"
#include "screens/results/LinearLogWidget.h"
#include "screens/results/ViewResultsConcentrationGraphs.h"
#include "screens/results/ViewResultsUncertaintyGraph.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/PositiveCounts.h"
#include "gui/widgets/TabWidget.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/RuntimeError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;
using LibOrvidQt::ExperimentMvc::SortedIndex;
using PopulationIndex = LibOrvidQt::Population::Index;

// An experiment "Exp" of three chambers of known positive counts whose populations carry
// `names` (all of the positive zone).
std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSetWithPopulations(const QStringList& names)
{
    auto experiment = TestSupport::experimentWithPositiveCounts({{20000, 400}, {20000, 3000}, {15000, 9000}});
    experiment.setName(L"Exp");
    const auto zones = experiment.population(PopulationIndex(0)).zones;
    experiment.removePopulation(PopulationIndex(0));
    const char* colours[] = {"#2B4B9B", "#67B32E", "#E52620", "#B39864"};
    for (int i = 0; i < names.size(); ++i) {
        experiment.population(experiment.addPopulation()) =
            LibOrvidQt::Population::Population(std::vector<std::size_t>(zones), names[i], QColor(colours[i % 4]));
    }
    return TestSupport::dataSetOf(std::move(experiment));
}

QList<SortedIndex> allRows(const LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    QList<SortedIndex> rows;
    for (std::size_t c = 0; c < dataSet.chamberCount(); ++c) {
        rows.append(dataSet.sortedIndexOf(Index(c)));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

class ViewResultsGraphsTest : public ::testing::Test {
protected:
    void open(const QStringList& names)
    {
        dataSet = dataSetWithPopulations(names);
        screen = std::make_unique<ViewResultsGraphs>(dataSet.get(), nullptr);
        screen->resize(1600, 900);
        screen->show();
    }

    QComboBox* populationBox(AbstractViewResultsPlot* page, int row) const
    {
        return page->settingsBox()->findChildren<QComboBox*>().at(row);
    }

    // The population number of each concentration plot, -1 for none.
    std::vector<int> concentrationPopulations() const
    {
        std::vector<int> shown;
        for (auto* plot : screen->concentrationPage()->pagePlots()) {
            const auto population = plot->populationId();
            shown.push_back(population ? static_cast<int>(population->position) : -1);
        }
        return shown;
    }

    void showAgain()
    {
        screen->hide();
        screen->show();
    }

    std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSet;
    std::unique_ptr<ViewResultsGraphs> screen;
};

TEST_F(ViewResultsGraphsTest, TwoTabsOfThreeNamedPlotsWithTheUncertaintyRowsOnTheLogScale)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(QStringLiteral(":/translations/zephralvexor_en.qm")));
    QCoreApplication::installTranslator(&catalogue);
    open({"A", "B", "C"});
    QCoreApplication::removeTranslator(&catalogue);

    EXPECT_EQ(screen->objectName(), "ViewResultsGraphs");
    auto* bar = screen->tabs()->tabBar();
    ASSERT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->tabText(0), "Concentration Graphs");
    EXPECT_EQ(bar->tabText(1), "Uncertainty Curves");
    EXPECT_EQ(screen->tabs()->currentWidget(), screen->concentrationPage());
    EXPECT_EQ(screen->concentrationPage()->objectName(), "ViewResultsConcentrationGraphs");
    EXPECT_EQ(screen->uncertaintyPage()->objectName(), "ViewResultsUncertaintyGraph");

    QStringList names;
    for (auto* plot : screen->concentrationPage()->pagePlots()) {
        names << plot->objectName();
    }
    for (auto* plot : screen->uncertaintyPage()->pagePlots()) {
        names << plot->objectName();
        EXPECT_FALSE(plot->isLinear());
    }
    EXPECT_EQ(names, QStringList({"blue_concentration_plot", "green_concentration_plot", "red_concentration_plot",
                                  "blue_uncertainty_plot", "green_uncertainty_plot", "red_uncertainty_plot"}));
    const auto checked = [](AbstractViewResultsPlot* page) {
        QStringList states;
        const auto boxes = page->settingsBox()->findChildren<QCheckBox*>();
        for (auto* box : boxes) {
            states << (box->isChecked() ? "x" : "-");
        }
        return states.join("");
    };
    // Linear and log of each row in turn.
    EXPECT_EQ(checked(screen->uncertaintyPage()), "-x-x-x");
    EXPECT_EQ(concentrationPopulations(), (std::vector<int>{0, 1, 2}));
}

TEST_F(ViewResultsGraphsTest, TheListAndATabSwitchGiveThePagesTheDataSetsSelection)
{
    open({"A", "B"});
    screen->setChamberSelection({SortedIndex(1)});
    EXPECT_EQ(dataSet->currentSelection(), QList<SortedIndex>{SortedIndex(1)});
    const auto selected = dataSet->selectedChambers();
    EXPECT_EQ(screen->concentrationPage()->pagePlots()[2]->selection(), selected);
    EXPECT_EQ(screen->uncertaintyPage()->pagePlots()[0]->selection(), selected);

    // A selection made elsewhere reaches the page shown by the next tab switch.
    dataSet->onChamberSelectionChanged({SortedIndex(0), SortedIndex(2)});
    screen->tabs()->setCurrentIndex(1);
    EXPECT_EQ(screen->uncertaintyPage()->pagePlots()[1]->selection(), dataSet->selectedChambers());
    EXPECT_EQ(screen->uncertaintyPage()->pagePlots()[1]->selection().size(), 2u);
    EXPECT_EQ(screen->concentrationPage()->pagePlots()[1]->selection(), selected);
}

TEST_F(ViewResultsGraphsTest, AtTheNextShowALaterPlotOnATakenPopulationMovesToTheLowestFreeOne)
{
    open({"A", "B", "C"});
    auto* page = screen->concentrationPage();
    populationBox(page, 1)->setCurrentIndex(0);
    populationBox(page, 2)->setCurrentIndex(0);
    EXPECT_EQ(concentrationPopulations(), (std::vector<int>{0, 0, 0}));
    showAgain();
    EXPECT_EQ(concentrationPopulations(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(populationBox(page, 2)->currentIndex(), 2);

    // With two populations the third clashing plot keeps its own.
    open({"A", "B"});
    page = screen->concentrationPage();
    populationBox(page, 2)->setCurrentIndex(1);
    showAgain();
    EXPECT_EQ(concentrationPopulations(), (std::vector<int>{0, 1, 1}));
}

TEST_F(ViewResultsGraphsTest, TheLegendNamesTheFirstPlotsOptimalConcentrationOnceReported)
{
    open({"A"});
    auto* page = screen->uncertaintyPage();
    auto* label = page->optimalConcentrationLabel();
    EXPECT_EQ(label->text(), "Optimal concentration minimizing uncertainty");
    page->showOptimalConcentration(QPointF(123456.78, 12.345));
    EXPECT_EQ(label->text(), "Optimal concentration (123456 cp/uL)\nminimizing uncertainty (12.3%)");
    page->showOptimalConcentration(QPointF(7.891, 3.14159));
    EXPECT_EQ(label->text(), "Optimal concentration (7.89 cp/uL)\nminimizing uncertainty (3.14%)");

    // One chamber shown makes the first plot report its curve's minimum.
    QSignalSpy reported(page->pagePlots()[0], &Visualization::Dotplots::UDotPlot::minUncertityFound);
    screen->tabs()->setCurrentIndex(1);
    screen->setChamberSelection({SortedIndex(0)});
    ASSERT_GE(reported.count(), 1);
    const auto point = reported.last().at(0).toPointF();
    EXPECT_EQ(label->text(), QStringLiteral("Optimal concentration (%1 cp/uL)\nminimizing uncertainty (%2%)")
                                 .arg(QString::number(LibOrvidQt::roundForDisplay(point.x()), 'g', 6),
                                      QString::number(LibOrvidQt::roundForDisplay(point.y()), 'g', 6)));
}

class ResultImagesTest : public ViewResultsGraphsTest {
protected:
    QStringList filesIn(const QString& folder) const
    {
        return QDir(directory.path() + "/" + folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QList<Index> allChambers() const { return {Index(0), Index(1), Index(2)}; }
    QTemporaryDir directory;
};

TEST_F(ResultImagesTest, EachWriterDrawsOneImagePerPopulationUnderASafeUniqueName)
{
    open({"A B", "A_B", "../x", ""});
    populationBox(screen->concentrationPage(), 0)->setCurrentIndex(2);
    screen->setChamberSelection({SortedIndex(0)});
    const QString folder = directory.path() + "/";

    const QString concentration = screen->concentrationPage()->writeImages(nullptr, allChambers(), folder);
    EXPECT_EQ(concentration, folder + "Concentration_Graph");
    EXPECT_EQ(filesIn("Concentration_Graph"), QStringList({".._x.png", "A_B.png", "A_B_2.png", "_4.png"}));
    for (const auto& name : filesIn("Concentration_Graph")) {
        EXPECT_EQ(QImage(concentration + "/" + name).size(), QSize(886, 591)) << name.toStdString();
    }
    // Plot 0 has its population back; the selection is the chambers written.
    EXPECT_EQ(screen->concentrationPage()->pagePlots()[0]->populationId()->position, 2u);
    EXPECT_EQ(dataSet->currentSelection(), allRows(*dataSet));

    auto* uncertainty = screen->uncertaintyPage();
    EXPECT_EQ(uncertainty->writeChamberImages(nullptr, {Index(0)}, folder, "Exp_A1"), folder + "Uncertainty_Curve");
    EXPECT_EQ(filesIn("Uncertainty_Curve"),
              QStringList({"Exp_A1_.._x.png", "Exp_A1_A_B.png", "Exp_A1_A_B_2.png", "Exp_A1__4.png"}));
    EXPECT_EQ(uncertainty->writeAllChambersImages(nullptr, allChambers(), folder, "Exp_"),
              folder + "Uncertainty_Curve_All_Chambers");
    EXPECT_EQ(filesIn("Uncertainty_Curve_All_Chambers"),
              QStringList({"Exp__.._x.png", "Exp__A_B.png", "Exp__A_B_2.png", "Exp___4.png"}));
    EXPECT_EQ(uncertainty->pagePlots()[0]->populationId()->position, 0u);
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"Concentration_Graph", "Uncertainty_Curve", "Uncertainty_Curve_All_Chambers"}));
}

TEST_F(ResultImagesTest, WithoutPopulationsTheFolderIsMadeAndLeftEmpty)
{
    open({});
    const QString folder = directory.path() + "/";
    EXPECT_EQ(screen->concentrationPage()->writeImages(nullptr, allChambers(), folder), folder + "Concentration_Graph");
    EXPECT_EQ(screen->uncertaintyPage()->writeChamberImages(nullptr, {Index(1)}, folder, "Exp_A2"),
              folder + "Uncertainty_Curve");
    for (const char* name : {"Concentration_Graph", "Uncertainty_Curve"}) {
        EXPECT_TRUE(QFileInfo(folder + name).isDir()) << name;
        EXPECT_TRUE(filesIn(name).isEmpty()) << name;
    }
    EXPECT_FALSE(screen->concentrationPage()->pagePlots()[0]->populationId());
}

TEST_F(ResultImagesTest, AnImageThatCannotBeWrittenFailsWithItsPathAndPlotZeroGetsItsPopulationBack)
{
    open({"A", "B"});
    const QString blocked = directory.path() + "/Uncertainty_Curve/Exp_A1_B.png";
    ASSERT_TRUE(QDir().mkpath(blocked));
    try {
        screen->uncertaintyPage()->writeChamberImages(nullptr, {Index(0)}, directory.path() + "/", "Exp_A1");
        ADD_FAILURE() << "no error";
    } catch (const LibUtils::RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"Unable to write into " + QDir::toNativeSeparators(blocked).toStdWString());
    }
    EXPECT_EQ(filesIn("Uncertainty_Curve"), QStringList({"Exp_A1_A.png"}));
    EXPECT_EQ(screen->uncertaintyPage()->pagePlots()[0]->populationId()->position, 0u);
}

} // namespace
} // namespace Vostra::Gui
