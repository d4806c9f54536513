#pragma once
// What the concentration bar plot draws of one population: each selected chamber's stock
// concentration with its 95 % bounds at the chamber's position 1 ... n, the chambers' row
// labels, and whether the values are shown on a linear or a logarithmic scale.

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/population/Population.h"

#include <qwt_samples.h>

#include <QPointF>
#include <QString>
#include <QVector>

#include <boost/optional.hpp>

#include <map>
#include <vector>

namespace Vostra::Gui::Visualization::Dotplots {

struct ConcentrationPlotData {
    // (chamber position, stock concentration)
    QVector<QPointF> points;
    // value = chamber position, interval [stock lower bound, stock concentration]
    QVector<QwtIntervalSample> lowerBars;
    // value = chamber position, interval [stock concentration, stock upper bound]
    QVector<QwtIntervalSample> upperBars;
    // chamber position -> the chamber's row label in the experiment table
    std::map<double, QString> labels;
    // "C (cp/uL - log)" or "C (cp/uL - linear)"
    QString yTitle;
};

// Whether concentrations from `smallest` to `largest` need the logarithmic scale: their ratio,
// taken in single precision, is above 100. A ratio single precision cannot hold within 0.001
// (an infinite one among them: a zero smallest value) counts as above; 0 / 0 does not.
bool spreadNeedsLogScale(double smallest, double largest);

class ConcentrationPlotModel {
public:
    // `dataSet` is not owned and must not be null. Linear, automatic, no population.
    explicit ConcentrationPlotModel(LibOrvidQt::Data::ExperimentDataSet* dataSet);

    bool isLog() const { return m_log; }
    void setLog(bool log) { m_log = log; }
    bool isAutomatic() const { return m_automatic; }
    void setAutomatic(bool automatic) { m_automatic = automatic; }
    const boost::optional<LibOrvidQt::Population::Index>& population() const { return m_population; }
    void setPopulation(LibOrvidQt::Population::Index population) { m_population = population; }

    // The data of the chambers (selection order, all within the pipelines), read from the
    // statistics the data set published last; the caller holds the data set's read lock. While
    // automatic, the scale is chosen again. On the log scale zero concentrations and bars that
    // reach 0 are left out. The population must be set (contract); RuntimeError when the
    // statistics hold no cell for it or for a chamber.
    ConcentrationPlotData compute(const std::vector<LibOrvid::Index>& chambers);

private:
    bool m_log = false;
    bool m_automatic = true;
    boost::optional<LibOrvidQt::Population::Index> m_population;
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
};

} // namespace Vostra::Gui::Visualization::Dotplots
