/*
 * Drives ConcentrationPlotBar with experiments whose positive counts are chosen by the test, then
 * reads the picture back from the Qwt items, the axis divisions and the signals. Counts become an
 * experiment, the experiment a data set, and the plot draws from that data set, so expected bounds
 * come from the same statistics the plot reads. The plot needs both a chamber selection and a
 * population before it shows points. Most scale cases rest on one rule: a spread of more than 100
 * between the concentrations asks for a log axis, unless the user has chosen a scale.
 */
#include "visualization/resultplots/ConcentrationPlotBar.h"
#include "visualization/resultplots/ConcentrationPlotModel.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/PositiveCounts.h"
#include "gui/resources/ResourcePaths.h"
#include "guitestsupport/HeldWriteLock.h"
#include "guitestsupport/ModalWatcher.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "testsupport/LogCapture.h"
#include "visualization/dotplots/ChamberNameAxis.h"
#include "zoningeditor/PlotNavigator.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_scale_engine.h>
#include <qwt_symbol.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace Vostra::Gui::Visualization::Dotplots {
namespace {

using TestSupport::ChamberCounts;
using PopulationIndex = LibOrvidQt::Population::Index;

// Collects the x of every point. Chambers stand at whole positions from 1, so a chamber that was
// left out shows up as a missing number.
std::vector<double> positionsOf(const QwtPlotCurve* curve)
{
    std::vector<double> positions;
    for (std::size_t i = 0; i < curve->dataSize(); ++i) {
        positions.push_back(curve->sample(static_cast<int>(i)).x());
    }
    return positions;
}

// In an interval curve the sample's value is the place along the axis and its interval the bar's
// extent, so these values compare directly with the x of the points.
std::vector<double> positionsOf(const QwtPlotIntervalCurve* bars)
{
    std::vector<double> positions;
    for (std::size_t i = 0; i < bars->dataSize(); ++i) {
        positions.push_back(bars->sample(static_cast<int>(i)).value);
    }
    return positions;
}

// The plot over experimentWithPositiveCounts, showing its population and every chamber.
struct Bars {
    explicit Bars(const std::vector<ChamberCounts>& counts)
        : dataSet(TestSupport::dataSetOf(TestSupport::experimentWithPositiveCounts(counts)))
    {
        plot = std::make_unique<ConcentrationPlotBar>(dataSet.get(), nullptr);
        plot->resize(500, 400);
        QList<LibOrvid::Index> all;
        // Data set indexes start at 0 while plot positions start at 1: chamber 0 is expected at
        // position 1.
        for (std::size_t c = 0; c < counts.size(); ++c) {
            all.append(LibOrvid::Index(c));
        }
        plot->onChamberSelectionChanged(all);
        // Choosing the population draws at once, so a new Bars already holds a picture before a
        // test calls redraw().
        plot->changePopulationId(PopulationIndex(0));
    }
    LibOrvidQt::Data::PopulationStatistics statistics(std::size_t chamber) const
    {
        return dataSet->populationStatistics(LibOrvid::Index(chamber), PopulationIndex(0));
    }
    // Declared before the plot and therefore destroyed after it: the plot holds a plain pointer to
    // this data set. The plot gets no parent, so its unique_ptr is the only owner.
    std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSet;
    std::unique_ptr<ConcentrationPlotBar> plot;
};

// Looks at the engine installed on the axis, not at the plot's own isScaleLog flag, so that a test
// can catch the two drifting apart. The cast gives null for a linear engine.
bool isLogEngine(const QwtPlot& plot)
{
    return dynamic_cast<const QwtLogScaleEngine*>(plot.axisScaleEngine(QwtPlot::yLeft)) != nullptr;
}

TEST(ConcentrationPlotScale, TheRatioOfTheExtremesInSinglePrecisionChoosesTheLogScale)
{
    struct Case {
        double smallest;
        double largest;
        bool log;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // The limit itself stays linear: 100 / 1 is not enough, 100.01 / 1 is. A zero beside a
    // positive value counts as an endless spread, while two zeros have no spread at all.
    for (const auto& c : {Case{1, 150, true}, Case{1, 100, false}, Case{2, 2, false},
                          Case{1, 100.0000001, false}, // 100 in single precision
                          Case{1, 100.01, true}, Case{0, 5, true}, Case{0, 0, false},
                          Case{1, 1e30, true}, // beyond what single precision holds within 0.001
                          Case{1e-300, 1e300, true}, Case{1, infinity, true}}) {
        EXPECT_EQ(spreadNeedsLogScale(c.smallest, c.largest), c.log) << c.smallest << " " << c.largest;
    }
}

// Both chambers hold 200 positives in 2000 droplets, so their stock concentrations differ by the
// dilution alone: 150 lies above the limit of 100 and gives a log axis, 100 lies on it and stays
// linear.
TEST(ConcentrationPlotBar, TheSpreadOfTheStockConcentrationsChoosesTheScaleAndTitle)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    // The expected titles are texts of the catalogue, so it must be installed before the plots are
    // made.
    QCoreApplication::installTranslator(&catalogue);
    struct Case {
        double dilution;
        bool log;
        QString title;
    };
    for (const auto& c : {Case{150, true, "Blue target C (cp/uL - log)"}, Case{100, false, "Blue target C (cp/uL - linear)"}}) {
        Bars bars({{2000, 200, 1}, {2000, 200, c.dilution}});
        // Secures the premise: if the ratio were not the dilution, the scale checks below would
        // prove nothing.
        ASSERT_DOUBLE_EQ(bars.statistics(1).stock_concentration / bars.statistics(0).stock_concentration, c.dilution);
        // Attached after Bars has drawn, so that the count covers only the redraw() that follows.
        QSignalSpy told(bars.plot.get(), &ConcentrationPlotBar::axiscaleAutomaticallyChanged);
        bars.plot->redraw();
        EXPECT_EQ(bars.plot->isScaleLog(), c.log) << c.dilution;
        EXPECT_EQ(bars.plot->property("isScaleLog").toBool(), c.log);
        EXPECT_EQ(isLogEngine(*bars.plot), c.log);
        EXPECT_EQ(bars.plot->yAxisTitle(), c.title);
        ASSERT_EQ(told.count(), 1);
        // The signal carries "is linear", the opposite of isScaleLog, hence the negation.
        EXPECT_EQ(told.at(0).at(0).toBool(), !c.log);
        EXPECT_EQ(positionsOf(bars.plot->points()), (std::vector<double>{1, 2}));

        // The axis ends at the outer ends of the confidence bars, not at the points. Chamber 1 has
        // the higher dilution, so its upper bound is the top and chamber 0's lower bound the
        // bottom.
        const QwtScaleDiv& y = bars.plot->axisScaleDiv(QwtPlot::yLeft);
        EXPECT_DOUBLE_EQ(y.lowerBound(), bars.statistics(0).stock_lower_bound) << "the lowest bar's end";
        EXPECT_DOUBLE_EQ(y.upperBound(), bars.statistics(1).stock_upper_bound) << "the highest bar's end";
    }
    QCoreApplication::removeTranslator(&catalogue);
}

TEST(ConcentrationPlotBar, ALogScaleLeavesOutZeroConcentrationsAndInfiniteBoundsHaveNoBar)
{
    {
        Bars bars({{2000, 0}, {2000, 200}});
        bars.plot->redraw();
        EXPECT_TRUE(bars.plot->isScaleLog()) << "a zero concentration among positive ones";
        // The remaining chamber keeps position 2 and does not move up to 1: leaving a chamber out
        // must not shift its neighbours under other names.
        EXPECT_EQ(positionsOf(bars.plot->points()), std::vector<double>{2});
        EXPECT_EQ(positionsOf(bars.plot->lowerBars()), std::vector<double>{2});
        EXPECT_EQ(positionsOf(bars.plot->upperBars()), std::vector<double>{2});
    }
    {
        // 99 of 100 positive: the interval reaches the end of the scale; all positive: no
        // finite concentration.
        Bars bars({{100, 99}, {100, 50}, {100, 100}});
        ASSERT_TRUE(std::isinf(bars.statistics(0).stock_upper_bound));
        ASSERT_TRUE(std::isinf(bars.statistics(2).stock_concentration));
        bars.plot->redraw();
        // The infinite chamber must not count towards the spread, as an infinite largest value
        // would force the log scale. The finite two are only about 6.6 apart: -ln(0.01) = 4.61
        // against -ln(0.5) = 0.69.
        EXPECT_FALSE(bars.plot->isScaleLog());
        EXPECT_EQ(positionsOf(bars.plot->points()), (std::vector<double>{1, 2}));
        EXPECT_EQ(positionsOf(bars.plot->lowerBars()), (std::vector<double>{1, 2}));
        // Chamber 0 has a point and a lower bar but no upper bar, so the same sample number may
        // mean different chambers in the two bar curves.
        EXPECT_EQ(positionsOf(bars.plot->upperBars()), std::vector<double>{2});
        // The lower bar reaches from the lower bound up to the point itself.
        EXPECT_EQ(bars.plot->lowerBars()->sample(0).interval.maxValue(), bars.statistics(0).stock_concentration);
    }
}

TEST(ConcentrationPlotBar, ChambersStandAtOneToNUnderTheirTableRows)
{
    Bars bars({{500, 50}, {500, 60}, {500, 70}, {500, 80}, {500, 90}});
    EXPECT_EQ(bars.plot->axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick), (QList<double>{1, 2, 3, 4, 5}))
        << "from the first redraw on";
    // Pools the chambers at positions 2 and 4. The pooling takes table row 1 and its members
    // become 1-1 and 1-2; the positions stay as they were and only the labels change.
    bars.dataSet->createPooling({LibOrvid::Index(1), LibOrvid::Index(3)});
    bars.plot->redraw();
    EXPECT_EQ(bars.plot->property("currentNbChambers").toInt(), 5);
    const QwtScaleDiv& x = bars.plot->axisScaleDiv(QwtPlot::xBottom);
    // The axis runs from 0 to the number of chambers plus one, here 6, which leaves a free unit on
    // both sides.
    EXPECT_EQ(x.lowerBound(), 0);
    EXPECT_EQ(x.upperBound(), 6);
    EXPECT_EQ(x.ticks(QwtScaleDiv::MajorTick), (QList<double>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(x.ticks(QwtScaleDiv::MinorTick).isEmpty());
    const auto* axis = dynamic_cast<const ChamberNameAxis*>(bars.plot->axisScaleDraw(QwtPlot::xBottom));
    ASSERT_NE(axis, nullptr);
    QStringList labels;
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(axis->label(k).text(), bars.dataSet->sortedIndexOf(LibOrvid::Index(k - 1)).toText());
        labels.append(axis->label(k).text());
    }
    EXPECT_EQ(labels, (QStringList{"2", "1-1", "3", "1-2", "4"})) << "chambers 1 and 3 under the pooling's row";
    // Between two chambers there is no name to show, so a fractional position has an empty label.
    EXPECT_TRUE(axis->label(2.5).isEmpty());

    // A zoom keeps the chamber ticks within its new bounds.
    bars.plot->setAxisScale(QwtPlot::xBottom, 1.5, 4.5);
    // Qwt only notes the range in setAxisScale and builds the division here, so this must come
    // before the navigator's signal, whose handler puts the chamber ticks into the new division.
    bars.plot->updateAxes();
    emit bars.plot->navigator()->xAxisDivHasChanged();
    const QwtScaleDiv& zoomed = bars.plot->axisScaleDiv(QwtPlot::xBottom);
    EXPECT_EQ(zoomed.lowerBound(), 1.5);
    // The tick list is still the full one, although 1 and 5 lie outside 1.5 to 4.5.
    EXPECT_EQ(zoomed.ticks(QwtScaleDiv::MajorTick), (QList<double>{1, 2, 3, 4, 5}));
}

// A dilution of 100 makes the automatic choice linear, so a log axis in this test can only come
// from the user's choice.
TEST(ConcentrationPlotBar, AUserScaleHoldsUntilUpdateAxis)
{
    Bars bars({{2000, 200, 1}, {2000, 200, 100}});
    bars.plot->redraw();
    ASSERT_FALSE(bars.plot->isScaleLog());
    QSignalSpy told(bars.plot.get(), &ConcentrationPlotBar::axiscaleAutomaticallyChanged);
    bars.plot->changeAxisScale(false);
    EXPECT_TRUE(bars.plot->isScaleLog());
    EXPECT_TRUE(isLogEngine(*bars.plot));
    EXPECT_EQ(told.count(), 0) << "the user's own choice is not reported back";

    bars.plot->redraw();
    // The redraw keeps the choice and, unlike changeAxisScale, does report the scale in use.
    EXPECT_TRUE(bars.plot->isScaleLog());
    ASSERT_EQ(told.count(), 1);
    EXPECT_FALSE(told.at(0).at(0).toBool());

    // Drops the user's choice; the following redraw then goes back to the automatic linear scale
    // and reports it.
    bars.plot->updateAxis({});
    bars.plot->redraw();
    EXPECT_FALSE(bars.plot->isScaleLog());
    EXPECT_TRUE(told.last().at(0).toBool());
}

TEST(ConcentrationPlotBar, ASwitchThatFollowsTheAutomaticScaleMayAnswerFromWithinTheRedraw)
{
    // As a result page does: the reported scale comes back as the switch's choice while the
    // redraw still holds the read lock.
    Bars bars({{2000, 200, 1}, {2000, 200, 150}});
    int answers = 0;
    // The handler calls back into the plot during its own redraw. That ends only because
    // changeAxisScale does not emit this signal again; otherwise the two would call each other
    // without end.
    QObject::connect(bars.plot.get(), &ConcentrationPlotBar::axiscaleAutomaticallyChanged, bars.plot.get(),
                     [&](bool is_linear) {
                         ++answers;
                         bars.plot->changeAxisScale(is_linear);
                     });
    bars.plot->redraw();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(bars.plot->isDirty());
    EXPECT_TRUE(bars.plot->isScaleLog());
    EXPECT_TRUE(isLogEngine(*bars.plot));
    EXPECT_EQ(positionsOf(bars.plot->points()), (std::vector<double>{1, 2}));
    EXPECT_EQ(bars.plot->axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick), (QList<double>{1, 2}));
}

TEST(ConcentrationPlotBar, WithoutAPopulationThePlotIsEmptyAndKeepsAScaleChoice)
{
    Bars bars({{2000, 200, 1}, {2000, 200, 100}});
    bars.plot->redraw();
    EXPECT_EQ(bars.plot->plotKind(), QStringLiteral("Concentration_graph_Blue_target"));
    EXPECT_EQ(bars.plot->points()->symbol()->brush().color(), QColor(TestSupport::countedPopulationColor));
    EXPECT_EQ(bars.plot->upperBars()->pen().color(), QColor(TestSupport::countedPopulationColor));

    // No population is a valid state: the items are removed, not just emptied, the plot counts as
    // up to date, and the chamber selection is kept for the next population.
    bars.plot->changePopulationId(boost::none);
    EXPECT_EQ(bars.plot->points(), nullptr);
    EXPECT_EQ(bars.plot->lowerBars(), nullptr);
    EXPECT_EQ(bars.plot->upperBars(), nullptr);
    EXPECT_TRUE(bars.plot->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
    EXPECT_TRUE(bars.plot->itemList(QwtPlotItem::Rtti_PlotIntervalCurve).isEmpty());
    EXPECT_TRUE(bars.plot->plotKind().isEmpty());
    EXPECT_FALSE(bars.plot->isDirty());
    EXPECT_EQ(bars.plot->selection().size(), 2u);

    bars.plot->changeAxisScale(false);
    // The spread of 100 alone would give a linear axis, so the log scale shows that the choice was
    // remembered.
    bars.plot->changePopulationId(PopulationIndex(0));
    EXPECT_TRUE(bars.plot->isScaleLog()) << "chosen while no population was shown";
    EXPECT_EQ(positionsOf(bars.plot->points()), (std::vector<double>{1, 2}));
}

TEST(ConcentrationPlotBar, APopulationThatWentIsLoggedAndLeavesThePlotDirty)
{
    Bars bars({{2000, 200}});
    const LogCapture log;
    // The experiment has no population 3. Unlike with boost::none, the curve object stays but has
    // no valid colour, and the plot remains dirty because its picture could not be finished.
    bars.plot->changePopulationId(PopulationIndex(3));
    EXPECT_TRUE(bars.plot->isDirty());
    EXPECT_FALSE(bars.plot->points()->symbol()->brush().color().isValid());
    EXPECT_EQ(log.count(L"ConcentrationPlotBar not drawn: No statistics of population #3 in chamber #0"), 1u)
        << log.text();
    EXPECT_TRUE(bars.plot->plotKind().isEmpty());
}

TEST(ConcentrationPlotBar, ARedrawWhileAWriterWaitsLeavesTheLastPictureAndTheDirtyFlag)
{
    Bars bars({{2000, 200}, {2000, 300}});
    bars.plot->onChamberSelectionChanged({LibOrvid::Index(0)});
    bars.plot->redraw();
    ASSERT_EQ(positionsOf(bars.plot->points()), std::vector<double>{1});
    {
        // The writer lives until the end of this block. The last redraw stands outside it, because
        // only then can the plot read the data again.
        TestSupport::WaitingWriter writer(bars.dataSet->lock());
        bars.plot->onChamberSelectionChanged({LibOrvid::Index(0), LibOrvid::Index(1)});
        bars.plot->redraw();
        EXPECT_TRUE(bars.plot->isDirty());
        EXPECT_EQ(positionsOf(bars.plot->points()), std::vector<double>{1}) << "no empty plot drawn";
        bars.plot->changeAxisScale(false);
        EXPECT_FALSE(isLogEngine(*bars.plot)) << "nothing laid out while the writer waits";
    }
    // The selection made during the wait was kept, so a plain redraw is enough to show both
    // chambers.
    bars.plot->redraw();
    EXPECT_FALSE(bars.plot->isDirty());
    EXPECT_EQ(positionsOf(bars.plot->points()), (std::vector<double>{1, 2}));
}

TEST(ConcentrationPlotBar, TheSettingsButtonSetsTheYBoundsInEitherOrder)
{
    Bars bars({{2000, 200}});
    bars.plot->show();
    bars.plot->resize(600, 450);
    QCoreApplication::processEvents();
    // The button sits 4 pixels from the left and bottom edges: 450 - 24 - 4 = 422.
    EXPECT_EQ(bars.plot->settingsButton()->geometry(), QRect(4, 422, 24, 24));
    bool opened = false;
    // Registered before the click, because the click does not return until the dialog closes; the
    // callback has to close it.
    TestSupport::whenModalOpens([&](QWidget* modal) {
        opened = true;
        // 350 x 220, widened to what the panel needs, so that none of its texts is cut.
        EXPECT_GE(modal->width(), 350);
        EXPECT_EQ(modal->height(), 220);
        auto* popUp = qobject_cast<LibOrvidGui::PopUpWidget*>(modal);
        ASSERT_NE(popUp, nullptr);
        EXPECT_GE(popUp->content()->width(), popUp->content()->minimumSizeHint().width());
        // The lower bound is set above the upper one on purpose. The values act as they are
        // entered, so rejecting the dialog does not undo them, and the axis puts them in order: 5
        // to 10.
        modal->findChild<QDoubleSpinBox*>("y_low_bound")->setValue(10);
        modal->findChild<QDoubleSpinBox*>("y_up_bound")->setValue(5);
        qobject_cast<QDialog*>(modal)->reject();
    });
    bars.plot->settingsButton()->click();
    ASSERT_TRUE(opened);
    const QwtScaleDiv& y = bars.plot->axisScaleDiv(QwtPlot::yLeft);
    EXPECT_EQ(y.lowerBound(), 5);
    EXPECT_EQ(y.upperBound(), 10);
}

} // namespace
} // namespace Vostra::Gui::Visualization::Dotplots
