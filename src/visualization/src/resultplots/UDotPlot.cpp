/*
 * Draws the relative uncertainty of a population's concentration against the concentration itself.
 * changePopulationId stores the population and builds its decorations; extractDataForCurves hands
 * the chambers to computePoints, which sweeps the positive fraction from 0 towards 1 and returns
 * the curve. With one chamber the curve is computed from its droplet count and its markers are
 * added; otherwise the chambers with a usable value become dots and the curve stays empty. The
 * band between the experiment's smallest and largest droplet counts is completed last, because it
 * needs the final left axis.
 */
#include "visualization/resultplots/UDotPlot.h"

#include "visualization/VectorRegisterState.h"
#include "visualization/dotplots/AxisTitle.h"
#include "visualization/resultplots/ResultValues.h"
#include "visualization/resultplots/UncertaintyDecorations.h"

#include "libutils/Contract.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_engine.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

// The smallest and the largest droplet count among the experiment's chambers that hold
// droplets; none when no chamber does.
boost::optional<std::pair<double, double>> dropletCountRange(const LibOrvidQt::Data::PopulationStatisticsTable& statistics,
                                                             std::size_t chamberCount)
{
    // Zero stands for no count seen yet, which works because empty chambers are skipped: counts of
    // 0, 18000 and 20000 give the pair 18000 and 20000.
    std::uint64_t smallest = 0;
    std::uint64_t largest = 0;
    for (std::size_t number = 0; number < chamberCount; ++number) {
        const auto count = statistics.chamberDropletCount(LibOrvid::Index(number, std::uint64_t{0}));
        if (count == 0) {
            continue;
        }
        smallest = smallest == 0 ? count : std::min(smallest, count);
        largest = std::max(largest, count);
    }
    if (largest == 0) {
        return boost::none;
    }
    return std::make_pair(static_cast<double>(smallest), static_cast<double>(largest));
}

// The band's upper end (the fewest droplets) leaves the fraction scale first: where it is
// undefined it runs off the top of the axis, and so does the lower end after it.
void completeBand(QVector<QwtIntervalSample>& band, double axisTop)
{
    // Samples without either end are dropped before the gaps are filled. At fraction 0, for one,
    // both ends are NaN, and the loop below would otherwise lift the band to the top there.
    band.erase(std::remove_if(band.begin(), band.end(),
                              [](const QwtIntervalSample& sample) {
                                  return std::isnan(sample.interval.minValue()) && std::isnan(sample.interval.maxValue());
                              }),
               band.end());
    std::stable_sort(band.begin(), band.end(),
                     [](const QwtIntervalSample& a, const QwtIntervalSample& b) { return a.value < b.value; });
    for (auto& sample : band) {
        if (std::isnan(sample.interval.maxValue())) {
            // Twice the axis top is out of view: with a top of 24 the end is put at 48.
            sample.interval.setMaxValue(2 * axisTop);
        }
        if (std::isnan(sample.interval.minValue())) {
            sample.interval.setMinValue(1.5 * axisTop);
        }
    }
}

} // namespace

UDotPlot::UDotPlot(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent)
    : AbstractDotplot(dataSet, true, parent), m_data_set(dataSet)
{
    setFocusPolicy(Qt::ClickFocus);
    createCurves();
    setCurvesZ(30);
    setAxisTitle(QwtPlot::xBottom, axisTitleOf(tr("Chamber Concentration (cp/uL - linear)")));
    setAxisTitle(QwtPlot::yLeft, axisTitleOf(tr("Relative Uncertainty (CI 95%)")));
    setAxisScaleDraw(QwtPlot::yLeft, new PercentagedLabel());
}

// Members are destroyed before the QwtPlot base, so m_decorations deletes its items while the plot
// they are attached to still exists.
UDotPlot::~UDotPlot() = default;

// The index is ignored because the colour belongs to the population. Without a population within
// range the result is an invalid QColor.
QColor UDotPlot::curveColor(std::size_t /*i*/) const
{
    if (!m_population || m_population->position >= m_data_set->populationCount()) {
        return {};
    }
    return m_data_set->population(*m_population).color;
}

QwtPlotCurve* UDotPlot::createCurve(std::size_t i)
{
    auto* created = new QwtPlotCurve();
    created->setStyle(QwtPlotCurve::Lines);
    created->setPen(curveColor(i), 2, Qt::SolidLine);
    created->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    created->setZ(30);
    return created;
}

void UDotPlot::clearCurvesData()
{
    AbstractDotplot::clearCurvesData();
    if (m_decorations) {
        m_decorations->clear();
    }
}

QString UDotPlot::plotKind() const
{
    if (!m_population || m_population->position >= m_data_set->populationCount()) {
        return {};
    }
    // The name is copied first, so replace() leaves the stored one alone. A population named "Blue
    // Green" gives uncertainty_curve_Blue_Green.
    return QStringLiteral("uncertainty_curve_")
        + QString(m_data_set->population(*m_population).name).replace(QLatin1Char(' '), QLatin1Char('_'));
}

void UDotPlot::changePopulationId(boost::optional<LibOrvidQt::Population::Index> population_id)
{
    // Set before the curves and decorations are rebuilt, because curveColor reads it.
    m_population = population_id;
    if (population_id) {
        rebuildCurves();
        // Destroys the old items before the new ones are attached to the same plot.
        m_decorations.reset();
        m_decorations = std::make_unique<UncertaintyDecorations>(curveColor(0), this);
        const QString name = population_id->position < m_data_set->populationCount()
            ? m_data_set->population(*population_id).name
            : QString();
        setAxisTitle(QwtPlot::yLeft, axisTitleOf(name));
    }
    markDirty();
    redraw();
}

// QwtPlot takes ownership of the scale engine it is given and deletes the previous one.
void UDotPlot::changeAxisScale(bool is_linear)
{
    m_linear = is_linear;
    if (is_linear) {
        setAxisTitle(QwtPlot::xBottom, axisTitleOf(tr("Chamber Concentration (cp/uL - linear)")));
        setAxisScaleEngine(QwtPlot::xBottom, new QwtLinearScaleEngine(10));
    } else {
        setAxisTitle(QwtPlot::xBottom, axisTitleOf(tr("Chamber Concentration (cp/uL - log)")));
        setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    }
    replot();
}

void UDotPlot::extractDataForCurves(const std::vector<LibOrvid::Index>& chambers)
{
    // Autoscaling is restored before computePoints runs, since that fixes the left range itself;
    // doing it afterwards would undo the range.
    setAxisAutoScale(QwtPlot::xBottom, true);
    setAxisAutoScale(QwtPlot::yLeft, true);
    if (m_population && m_decorations) {
        curve(0)->setSamples(computePoints(chambers));
    } else if (m_decorations) {
        // The marks of a population no longer chosen go with it.
        m_decorations->clear();
    }
    setCurvesZ(30);
}

// Needs m_population and m_decorations to be set, which extractDataForCurves checks. Besides
// returning the curve sorted by concentration, it sets the left axis and fills the decorations.
QVector<QPointF> UDotPlot::computePoints(const std::vector<LibOrvid::Index>& chambers)
{
    m_decorations->clear();
    const auto statistics = m_data_set->statistics();
    VEXOR_EXPECTS(statistics != nullptr);
    const double volume = singlePrecisionOrDouble(m_data_set->dropletVolume());
    const bool single = chambers.size() == 1;
    const double singleCount = single ? static_cast<double>(statistics->chamberDropletCount(chambers.front())) : 0.0;
    // The count is a divisor further on. An empty chamber leaves the plot without curve, markers
    // or band.
    if (single && singleCount == 0) {
        return {};
    }
    const auto counts = dropletCountRange(*statistics, m_data_set->chamberCount());

    // Tens of thousands of logarithms on the GUI thread, right after its last painting.
    releaseUpperVectorState();
    QVector<QwtIntervalSample> band;
    QVector<QPointF> points;

    // The positive fraction in steps of 0.0001, summed in single precision as far as 1.
    float fraction = 0;
    while (fraction <= 1.0f) {
        const auto p = static_cast<double>(fraction);
        // The concentration at which a fraction p of the droplets is positive, by Poisson
        // statistics: p = 0.5 and a volume of 0.001 give about 693.1.
        const double x = singlePrecisionOrDouble(-std::log(1.0 - p) / volume);
        if (counts) {
            // More droplets mean less uncertainty, so the largest count gives the lower end. NaN
            // ends are kept here and dealt with by completeBand once the axis top is known.
            band.append(QwtIntervalSample(x, relativeUncertaintyPercent(p, counts->second),
                                          relativeUncertaintyPercent(p, counts->first)));
        }
        if (single) {
            const double u = relativeUncertaintyPercent(p, singleCount);
            if (std::isfinite(u)) {
                points.append(QPointF(x, singlePrecisionOrDouble(u)));
            }
        }
        fraction += 0.0001f;
    }

    // Both branches set the left axis, and the single-chamber one may append a point out of order.
    // Updating the axes and sorting the points therefore come after them.
    if (single) {
        decorateSingleChamber(*statistics, chambers.front(), volume, points);
    } else {
        decorateChambers(*statistics, chambers);
    }
    updateAxes();

    std::stable_sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    if (counts) {
        completeBand(band, axisScaleDiv(QwtPlot::yLeft).upperBound());
        m_decorations->setBand(band);
    }
    return points;
}

// Expects a chamber that holds droplets, since their count is a divisor. A finite point of the
// chamber itself is appended to the curve, so the curve passes through it and it takes part in the
// search for the minimum.
void UDotPlot::decorateSingleChamber(const LibOrvidQt::Data::PopulationStatisticsTable& statistics,
                                     const LibOrvid::Index& chamber, double volume, QVector<QPointF>& points)
{
    m_decorations->hideMarkers();
    const auto& cell = statisticsCell(statistics, chamber, *m_population);
    const double concentration = cell.concentration;
    const auto count = static_cast<double>(statistics.chamberDropletCount(chamber));
    const double uncertainty = relativeUncertaintyPercent(static_cast<double>(cell.positives) / count, count);
    if (std::isfinite(uncertainty)) {
        points.append(QPointF(concentration, uncertainty));
    }
    // Searched after the append, which could invalidate the iterator.
    const auto lowest = std::min_element(points.begin(), points.end(),
                                         [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });

    setAxisAutoScale(QwtPlot::yLeft, true);
    updateAxes();
    // An undefined chamber uncertainty (no positive droplet) leaves the axis to the curve.
    double top = 20;
    if (std::isfinite(uncertainty)) {
        top = uncertainty;
    } else if (lowest != points.end()) {
        top = lowest->y();
    }
    // The lower bound is the one autoscaling has just found, while the top is fixed. An
    // uncertainty of 30 gives a top of 36; one of 5 gives 24, because values under 20 are raised
    // to 20 first.
    setAxisScale(QwtPlot::yLeft, axisScaleDiv(QwtPlot::yLeft).lowerBound(), std::max(top, 20.0) * 1.2);

    m_decorations->setChamberPoint(QPointF(concentration, uncertainty));
    if (lowest != points.end()) {
        const QPointF minimum = *lowest;
        m_decorations->setMinimumPoint(minimum);
        emit minUncertityFound(minimum);
    }
    const double droplets = singlePrecisionOrDouble(count);
    // At the lower limit the chamber is expected to hold 3 copies, and the chance of seeing no
    // positive droplet is exp(-3), about 5 %. At the upper limit the chance that every droplet is
    // positive is 5 %. With 20000 droplets and a volume of 0.001 the limits are 0.15 and about
    // 8806.
    m_decorations->setDynamicRange(singlePrecisionOrDouble(3.0 / (droplets * volume)),
                                   singlePrecisionOrDouble(-std::log(1.0 - std::pow(0.05, 1.0 / droplets)) / volume));
}

// Adds one dot for each chamber that has a finite uncertainty and fits the left axis to them. Dots
// at 12 and 35 give a top of 42; without dots it is 24, from the floor of 20 in maxDotUncertainty.
void UDotPlot::decorateChambers(const LibOrvidQt::Data::PopulationStatisticsTable& statistics,
                                const std::vector<LibOrvid::Index>& chambers)
{
    const QColor colour = curveColor(0);
    for (const auto& chamber : chambers) {
        const auto& cell = statisticsCell(statistics, chamber, *m_population);
        if (std::isinf(cell.concentration)) {
            continue;
        }
        const auto count = statistics.chamberDropletCount(chamber);
        // A count of zero would be a divisor, and without positives the uncertainty is NaN.
        if (count == 0 || cell.positives == 0) {
            continue;
        }
        const auto droplets = static_cast<double>(count);
        const double uncertainty = relativeUncertaintyPercent(static_cast<double>(cell.positives) / droplets, droplets);
        // A chamber whose interval reaches the end of the scale has no place on the plot.
        if (std::isfinite(uncertainty)) {
            m_decorations->addChamberDot(QPointF(cell.concentration, uncertainty), colour);
        }
    }
    setAxisAutoScale(QwtPlot::yLeft, true);
    updateAxes();
    setAxisScale(QwtPlot::yLeft, 0, m_decorations->maxDotUncertainty() * 1.2);
    updateAxes();
}

// Brings the whole concentration range back; the left axis keeps the range computePoints gave it.
void UDotPlot::mouseDoubleClickEvent(QMouseEvent* /*event*/)
{
    setAxisAutoScale(QwtPlot::xBottom, true);
    updateAxes();
    replot();
}

void UDotPlot::enterEvent(QEvent* event)
{
    AbstractDotplot::enterEvent(event);
    // Entering is reported with the population's position and so needs one; leaving is reported
    // either way.
    if (m_population) {
        emit enteredPlot(m_population->position);
    }
}

void UDotPlot::leaveEvent(QEvent* event)
{
    AbstractDotplot::leaveEvent(event);
    emit leavedPlot();
}

} // namespace Vostra::Gui::Visualization::Dotplots
