/*
 * Checks the uncertainty plot and the number helpers beneath it. A test picks droplet and positive
 * counts, selects chambers, and compares curve, crosshair, band, limits and axes with values
 * worked out from the same data set. One selected chamber gives a curve with its minimum and
 * limits, while several give one dot each; the band depends on the droplet counts of the whole
 * experiment. The population is set when the helper is built, and select() must follow before
 * anything can be drawn.
 */
#include "visualization/resultplots/ResultValues.h"
#include "visualization/resultplots/UDotPlot.h"
#include "visualization/resultplots/UncertaintyDecorations.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/PositiveCounts.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_engine.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace Vostra::Gui::Visualization::Dotplots {
namespace {

using PopulationIndex = LibOrvidQt::Population::Index;
using TestSupport::ChamberCounts;

// Returns a copy, so samples taken before a scale change or redraw can be compared with those
// after it.
QVector<QPointF> samplesOf(const QwtPlotCurve* curve)
{
    QVector<QPointF> samples;
    for (std::size_t i = 0; i < curve->dataSize(); ++i) {
        samples.append(curve->sample(static_cast<int>(i)));
    }
    return samples;
}

// For the band, a sample's value is the concentration and its interval the span between two
// uncertainties there.
QVector<QwtIntervalSample> samplesOf(const QwtPlotIntervalCurve* band)
{
    QVector<QwtIntervalSample> samples;
    for (std::size_t i = 0; i < band->dataSize(); ++i) {
        samples.append(band->sample(static_cast<int>(i)));
    }
    return samples;
}

// The plot over experimentWithPositiveCounts, showing its population and the chambers given.
struct Uncertainty {
    explicit Uncertainty(const std::vector<ChamberCounts>& counts)
        : dataSet(TestSupport::dataSetOf(TestSupport::experimentWithPositiveCounts(counts))),
          plot(std::make_unique<UDotPlot>(dataSet.get(), nullptr))
    {
        plot->resize(500, 400);
        plot->changePopulationId(PopulationIndex(0));
    }
    // The selection alone does not draw; the explicit redraw does, which is why a single select()
    // announces the minimum only once.
    void select(std::vector<std::uint64_t> chambers)
    {
        QList<LibOrvid::Index> indexes;
        for (const auto chamber : chambers) {
            indexes.append(LibOrvid::Index(chamber));
        }
        plot->onChamberSelectionChanged(indexes);
        plot->redraw();
    }
    const UncertaintyDecorations& marks() const { return *plot->decorations(); }
    // Returned by value, so that it stays what it was when the plot later replaces its division.
    QwtScaleDiv y() const { return plot->axisScaleDiv(QwtPlot::yLeft); }
    // Must stay above the plot: members are initialised in this order and the plot's initialiser
    // already uses the data set. It also outlives the plot.
    std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSet;
    std::unique_ptr<UDotPlot> plot;
};

TEST(ResultValues, TheRelativeUncertaintyIsUndefinedWithoutPositivesAndAtTheEndOfTheScale)
{
    // With the normal approximation, 1.96 * sqrt(0.1 / (20000 * 0.9)) / -ln(0.9) = 1.96 * 0.00236
    // / 0.1054, about 4.4 %. Fewer droplets widen it.
    EXPECT_NEAR(relativeUncertaintyPercent(0.1, 20000), 4.4, 0.1);
    EXPECT_GT(relativeUncertaintyPercent(0.1, 100), 20);
    // NaN stands for "no value". Besides zero positives and zero droplets this covers 99 of 100,
    // where only one negative is left and the interval already reaches the end of the scale.
    for (const auto& [p, n] : std::vector<std::pair<double, double>>{{0, 20000}, {0.99, 100}, {1, 100}, {0.5, 0}, {0, 0}}) {
        EXPECT_TRUE(std::isnan(relativeUncertaintyPercent(p, n))) << p << " of " << n;
    }
}

TEST(ResultValues, ValuesSinglePrecisionCannotHoldWithinAThousandthStayDoubles)
{
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(*singlePrecision(0.1), 0.1f);
    EXPECT_EQ(*singlePrecision(20000), 20000.0f);
    EXPECT_EQ(*singlePrecision(infinity), std::numeric_limits<float>::infinity());
    // NaN passes through as a held value, not as an empty optional; it needs isnan because it
    // never equals itself.
    EXPECT_TRUE(std::isnan(*singlePrecision(std::nan(""))));
    // 16777217 is 2^24 + 1 and would become 16777216. Near 1234567.1 single precision moves in
    // steps of 0.125, so the nearest value is about 0.025 away, more than a thousandth.
    for (const double value : {16777217.0, 1234567.1, 1e30, -1e300}) {
        EXPECT_FALSE(singlePrecision(value).has_value()) << value;
        EXPECT_EQ(singlePrecisionOrDouble(value), value);
    }
    // Where single precision is good enough, the result is the rounded value widened again, not
    // the double passed in.
    EXPECT_EQ(singlePrecisionOrDouble(0.1), static_cast<double>(0.1f));
}

TEST(UDotPlot, OneChamberHasItsCurveThroughItsCrosshairWithItsMinimumAndDynamicRange)
{
    // Only chamber 0 is selected. The second one is there for its 15,000 droplets, which give the
    // band its other edge.
    Uncertainty u({{20000, 2000}, {15000, 100}});
    QSignalSpy minima(u.plot.get(), &UDotPlot::minUncertityFound);
    u.select({0});
    const auto statistics = u.dataSet->populationStatistics(LibOrvid::Index(0), PopulationIndex(0));
    // 2000 positives of 20,000 droplets are the fraction 0.1 used here.
    const QPointF chamber(statistics.concentration, relativeUncertaintyPercent(0.1, 20000));

    const auto curve = samplesOf(u.plot->curve(0));
    ASSERT_GT(curve.size(), 9000);
    EXPECT_TRUE(std::is_sorted(curve.begin(), curve.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
    EXPECT_TRUE(curve.contains(chamber)) << "the curve passes through the crosshair";
    EXPECT_EQ(u.plot->curve(0)->pen().color(), QColor(TestSupport::countedPopulationColor));
    EXPECT_EQ(u.plot->curve(0)->pen().width(), 2);
    ASSERT_TRUE(u.marks().chamber()->isVisible());
    EXPECT_EQ(u.marks().chamber()->value(), chamber);

    // Searched among the drawn samples, so the announced minimum has to be a point of the curve
    // itself.
    const auto lowest = *std::min_element(curve.begin(), curve.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    ASSERT_EQ(minima.count(), 1);
    EXPECT_EQ(minima.at(0).at(0).toPointF(), lowest);
    EXPECT_TRUE(u.marks().minimum()->isVisible());
    EXPECT_EQ(samplesOf(u.marks().minimum()), QVector<QPointF>{lowest});
    u.plot->redraw();
    EXPECT_EQ(minima.count(), 2) << "once per redraw";

    const double v = u.dataSet->dropletVolume();
    ASSERT_TRUE(u.marks().lowerLimit()->isVisible() && u.marks().upperLimit()->isVisible());
    // The limits are the ends of what n droplets can tell at 95 %. Below, about 3 expected copies
    // are needed to see one positive, as -ln(0.05) is 2.996. Above, the fraction p with p^n = 0.05
    // is taken, and -ln(1 - p) is about 8.8 copies per droplet for n = 20,000. Dividing by the
    // droplet volume gives concentrations.
    EXPECT_FLOAT_EQ(static_cast<float>(u.marks().lowerLimit()->xValue()), static_cast<float>(3 / (20000 * v)));
    EXPECT_FLOAT_EQ(static_cast<float>(u.marks().upperLimit()->xValue()),
                    static_cast<float>(-std::log(1 - std::pow(0.05, 1.0 / 20000)) / v));
    EXPECT_EQ(u.marks().lowerLimit()->linePen().style(), Qt::DashLine);

    // The axis ends a fifth above the larger of 20 % and the uncertainty shown: 4.4 % is below 20,
    // so 20 * 1.2 = 24.
    EXPECT_EQ(u.y().upperBound(), 24) << "every uncertainty below 20 %";
    EXPECT_TRUE(u.marks().chamberDots().empty());

    // The band between 20,000 and 15,000 droplets, sorted, with no undefined end left.
    ASSERT_TRUE(u.marks().band()->isVisible());
    const auto band = samplesOf(u.marks().band());
    ASSERT_GT(band.size(), 9000);
    EXPECT_TRUE(std::is_sorted(band.begin(), band.end(),
                               [](const QwtIntervalSample& a, const QwtIntervalSample& b) { return a.value < b.value; }));
    EXPECT_TRUE(std::all_of(band.begin(), band.end(), [](const QwtIntervalSample& s) {
        return std::isfinite(s.interval.minValue()) && std::isfinite(s.interval.maxValue());
    }));
    // Undefined uncertainties are replaced by twice the axis end, 48 here, which is finite but
    // outside the picture.
    EXPECT_EQ(band.back().interval.maxValue(), 2 * 24) << "the fewer droplets' end runs off the top";
    EXPECT_LT(band[100].interval.minValue(), band[100].interval.maxValue());
}

TEST(UDotPlot, TheAxisEndsAtTheChambersUncertaintyAndAFifthWhenItIsAbove20)
{
    Uncertainty u({{100, 10}});
    u.select({0});
    // The same fraction of positives as before, but 100 droplets bring the uncertainty above 20 %,
    // so the chamber itself sets the axis.
    EXPECT_DOUBLE_EQ(u.y().upperBound(), relativeUncertaintyPercent(0.1, 100) * 1.2);

    // Without positives the chamber has no uncertainty: the axis follows the curve's minimum.
    Uncertainty none({{100, 0}});
    none.select({0});
    EXPECT_FALSE(none.marks().chamber()->isVisible());
    const auto curve = samplesOf(none.plot->curve(0));
    ASSERT_FALSE(curve.isEmpty());
    const double lowest =
        std::min_element(curve.begin(), curve.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); })->y();
    EXPECT_DOUBLE_EQ(none.y().upperBound(), std::max(lowest, 20.0) * 1.2);
}

TEST(UDotPlot, SeveralChambersGiveOneDotEachOnAnAxisFromZero)
{
    // The four chambers are a precise one, an imprecise one, one without positives and one without
    // droplets. The two without an uncertainty come last, so dot 1 still belongs to chamber 1.
    Uncertainty u({{20000, 2000}, {300, 40}, {20000, 0}, {0, 0}});
    QSignalSpy minima(u.plot.get(), &UDotPlot::minUncertityFound);
    u.select({0, 1, 2, 3});
    EXPECT_EQ(u.plot->curve(0)->dataSize(), 0u);
    EXPECT_FALSE(u.marks().chamber()->isVisible());
    EXPECT_FALSE(u.marks().minimum()->isVisible());
    EXPECT_EQ(minima.count(), 0);
    ASSERT_EQ(u.marks().chamberDots().size(), 2u) << "none without positives or without droplets";
    const double second = relativeUncertaintyPercent(40.0 / 300, 300);
    EXPECT_EQ(u.marks().chamberDots()[1]->yValue(), second);
    EXPECT_EQ(u.marks().chamberDots()[1]->xValue(),
              u.dataSet->populationStatistics(LibOrvid::Index(1), PopulationIndex(0)).concentration);
    EXPECT_EQ(u.y().lowerBound(), 0);
    // The least certain chamber decides the axis end, with the same floor of 20 % as for a single
    // chamber.
    EXPECT_DOUBLE_EQ(u.y().upperBound(), std::max(second, 20.0) * 1.2);
    EXPECT_TRUE(u.marks().band()->isVisible());
}

TEST(UDotPlot, TheLogScaleChangesOnlyTheConcentrationAxis)
{
    Uncertainty u({{20000, 2000}});
    QSignalSpy minima(u.plot.get(), &UDotPlot::minUncertityFound);
    u.select({0});
    const auto curve = samplesOf(u.plot->curve(0));
    const auto band = samplesOf(u.marks().band()).size();
    u.plot->changeAxisScale(false);
    EXPECT_FALSE(u.plot->isLinear());
    EXPECT_EQ(u.plot->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Chamber Concentration (cp/uL - log)"));
    EXPECT_NE(dynamic_cast<const QwtLogScaleEngine*>(u.plot->axisScaleEngine(QwtPlot::xBottom)), nullptr);
    // Switching the scale leaves the samples alone and announces no new minimum: only the engine
    // and title of the x axis change.
    EXPECT_EQ(samplesOf(u.plot->curve(0)), curve);
    EXPECT_EQ(samplesOf(u.marks().band()).size(), band);
    EXPECT_EQ(minima.count(), 1);
    EXPECT_EQ(u.plot->axisTitle(QwtPlot::yLeft).text(), TestSupport::countedPopulationName);

    u.plot->changeAxisScale(true);
    EXPECT_EQ(u.plot->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Chamber Concentration (cp/uL - linear)"));
    EXPECT_NE(dynamic_cast<const QwtLinearScaleEngine*>(u.plot->axisScaleEngine(QwtPlot::xBottom)), nullptr);
}

TEST(UDotPlot, NothingIsDrawnWithoutDropletsAChamberOrAPopulation)
{
    {
        Uncertainty u({{0, 0}, {20000, 2000}});
        // Selecting an empty chamber hides the band too, although the other chamber has droplets.
        // An empty picture is still a finished one, so the plot is not dirty.
        u.select({0});
        EXPECT_EQ(u.plot->curve(0)->dataSize(), 0u);
        EXPECT_FALSE(u.marks().band()->isVisible());
        EXPECT_FALSE(u.marks().chamber()->isVisible());
        EXPECT_FALSE(u.plot->isDirty());
    }
    {
        // No chamber of the experiment holds droplets: no band either.
        Uncertainty u({{0, 0}, {0, 0}});
        u.select({0, 1});
        EXPECT_FALSE(u.marks().band()->isVisible());
        EXPECT_TRUE(u.marks().chamberDots().empty());
        EXPECT_FALSE(u.plot->isDirty());
    }
    {
        // What was drawn for a chamber or a population goes when it is no longer chosen.
        Uncertainty u({{20000, 2000}, {300, 40}});
        u.select({0});
        ASSERT_TRUE(u.marks().chamber()->isVisible());
        // An empty selection must hide the earlier crosshair and band, not leave them standing.
        u.select({});
        EXPECT_FALSE(u.marks().chamber()->isVisible());
        EXPECT_FALSE(u.marks().band()->isVisible());
        u.select({0, 1});
        ASSERT_EQ(u.marks().chamberDots().size(), 2u);
        EXPECT_EQ(u.plot->plotKind(), QStringLiteral("uncertainty_curve_Blue_target"));
        // Takes effect without a redraw() from the caller: dots, band and plot kind are gone when
        // the call returns.
        u.plot->changePopulationId(boost::none);
        EXPECT_TRUE(u.marks().chamberDots().empty());
        EXPECT_FALSE(u.marks().band()->isVisible());
        EXPECT_TRUE(u.plot->plotKind().isEmpty());
        EXPECT_FALSE(u.plot->isDirty());
    }
}

TEST(UDotPlot, APopulationThatWentLeavesThePlotDirtyAndEnteringTellsThePopulation)
{
    Uncertainty u({{20000, 2000}});
    u.select({0});
    // The spy stores signal arguments by their registered type, so size_t has to be known under
    // that name before the spies are made.
    qRegisterMetaType<size_t>("size_t");
    QSignalSpy entered(u.plot.get(), &UDotPlot::enteredPlot);
    QSignalSpy left(u.plot.get(), &UDotPlot::leavedPlot);
    u.plot->changePopulationId(PopulationIndex(2));
    EXPECT_TRUE(u.plot->isDirty());
    EXPECT_FALSE(u.plot->curveColor(0).isValid());
    QEvent enter(QEvent::Enter);
    // Sent directly and handled before the call returns, so no mouse or event loop is needed.
    QCoreApplication::sendEvent(u.plot.get(), &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(u.plot.get(), &leave);
    ASSERT_EQ(entered.count(), 1);
    // The signal carries the index that was asked for, even though the experiment has no such
    // population.
    EXPECT_EQ(entered.at(0).at(0).value<size_t>(), 2u);
    EXPECT_EQ(left.count(), 1);
}

} // namespace
} // namespace Vostra::Gui::Visualization::Dotplots
