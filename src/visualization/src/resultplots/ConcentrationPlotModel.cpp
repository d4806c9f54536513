/*
 * Turns the statistics of one population into what a concentration plot draws: points, upper and
 * lower bars, chamber labels and a Y title. compute also settles the scale: in automatic mode it
 * derives it from the spread of the concentrations, otherwise it keeps the one set by setLog. The
 * choice stays in the model, so isLog is up to date once compute has returned. A population must
 * be set first.
 */
#include "visualization/resultplots/ConcentrationPlotModel.h"

#include "visualization/resultplots/ResultValues.h"

#include "libutils/Contract.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

// The titles are the plot's texts: they are translated in its context.
constexpr const char* plotContext = "Vostra::Gui::Visualization::Dotplots::ConcentrationPlotBar";

// Leaves out what a logarithmic axis cannot show: zero concentrations and bars reaching 0.
void dropNonPositive(ConcentrationPlotData& data)
{
    data.points.erase(std::remove_if(data.points.begin(), data.points.end(),
                                     [](const QPointF& point) { return point.y() == 0.0; }),
                      data.points.end());
    // Each bar is judged on its own. A concentration of 5 with bounds 0 and 9 loses its lower bar,
    // 0 to 5, but keeps its point and the upper bar, 5 to 9.
    const auto reachesZero = [](const QwtIntervalSample& bar) {
        return bar.interval.minValue() <= 0.0 || bar.interval.maxValue() <= 0.0;
    };
    data.lowerBars.erase(std::remove_if(data.lowerBars.begin(), data.lowerBars.end(), reachesZero),
                         data.lowerBars.end());
    data.upperBars.erase(std::remove_if(data.upperBars.begin(), data.upperBars.end(), reachesZero),
                         data.upperBars.end());
}

} // namespace

// True when the largest value is more than 100 times the smallest: 2 and 300 give 150 and true,
// while 5 and 500 give exactly 100 and false. Two zeros give NaN and stay linear; an empty result
// from singlePrecision counts as too wide for a linear scale.
bool spreadNeedsLogScale(double smallest, double largest)
{
    const double ratio = largest / smallest;
    if (std::isnan(ratio)) {
        return false;
    }
    const auto held = singlePrecision(ratio);
    return !held || *held > 100.0f;
}

ConcentrationPlotModel::ConcentrationPlotModel(LibOrvidQt::Data::ExperimentDataSet* dataSet) : m_data_set(dataSet)
{
    VEXOR_EXPECTS(dataSet != nullptr);
}

ConcentrationPlotData ConcentrationPlotModel::compute(const std::vector<LibOrvid::Index>& chambers)
{
    VEXOR_EXPECTS(m_population.has_value());
    ConcentrationPlotData data;
    const auto statistics = m_data_set->statistics();
    VEXOR_EXPECTS(statistics != nullptr);
    double position = 0;
    for (const auto& chamber : chambers) {
        // Counted before any value is checked, so a chamber without a finite concentration keeps
        // its label and leaves a gap instead of shifting the chambers after it.
        ++position;
        data.labels[position] = m_data_set->sortedIndexOf(chamber).toText();
        const auto& cell = statisticsCell(*statistics, chamber, *m_population);
        const double c = cell.stock_concentration;
        if (!std::isfinite(c)) {
            continue;
        }
        data.points.append(QPointF(position, c));
        if (std::isfinite(cell.stock_upper_bound)) {
            data.upperBars.append(QwtIntervalSample(position, c, cell.stock_upper_bound));
        }
        if (std::isfinite(cell.stock_lower_bound)) {
            data.lowerBars.append(QwtIntervalSample(position, cell.stock_lower_bound, c));
        }
    }
    if (m_automatic) {
        if (data.points.isEmpty()) {
            m_log = false;
        } else {
            // Zeros still take part here, as they are dropped only after the scale is chosen.
            const auto byValue = [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); };
            const auto [smallest, largest] = std::minmax_element(data.points.begin(), data.points.end(), byValue);
            m_log = spreadNeedsLogScale(smallest->y(), largest->y());
        }
    }
    if (m_log) {
        data.yTitle = QCoreApplication::translate(plotContext, "C stock (cp/uL - log)");
        dropNonPositive(data);
    } else {
        data.yTitle = QCoreApplication::translate(plotContext, "C stock (cp/uL - linear)");
    }
    return data;
}

} // namespace Vostra::Gui::Visualization::Dotplots
