#pragma once
// A plot of one value per selected chamber with its interval: the population shown, the
// value dots with their lower and upper bars, and the redraw that fills them under the data
// set's read lock.

#include "visualization/dotplots/QwtDotplot.h"

#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/population/Population.h"

#include <QColor>
#include <QList>

#include <boost/optional.hpp>

#include <cstddef>

class QwtPlotCurve;
class QwtPlotIntervalCurve;

namespace Vostra::Gui::Visualization::Dotplots {

class AbstractPlotBar : public QwtDotplot
{
    Q_OBJECT

public:
    // With the hover filter; no population, no items.
    AbstractPlotBar(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent);
    ~AbstractPlotBar() override;

    virtual std::size_t nbChambers() const = 0;
    // Fills the three items from the selected chambers (all within the pipeline), with the
    // data set's read lock held by the redraw; a population is set.
    virtual void extractDataForBars() = 0;
    virtual QColor barColor() const = 0;

    // One try of the read lock: a busy data set or a chamber beyond the pipeline leave the plot
    // dirty and unreplotted, as does a failing extraction (logged). Without a population only
    // the empty plot is replotted.
    void redraw() override;

    boost::optional<LibOrvidQt::Population::Index> populationId() const { return m_population; }
    // Null while no population is set.
    QwtPlotIntervalCurve* lowerBars() const { return m_lower_bars; }
    QwtPlotIntervalCurve* upperBars() const { return m_upper_bars; }
    QwtPlotCurve* points() const { return m_points; }

public slots:
    // Both request a redraw; the arguments are not read.
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters, bool plot2d = false);

protected:
    // Whether every selected chamber is within the droplet pipeline.
    bool selectionInPipeline() const;
    // Stores or clears the population and replaces the items: new ones in barColor() with a
    // population; without one, none, and the selection keeps only the chambers within the
    // pipeline. Does not redraw by itself.
    void setPopulation(boost::optional<LibOrvidQt::Population::Index> population);

    // Redraws at every show, dirty or not.
    void showEvent(QShowEvent* event) override;

private:
    void createItems();
    void deleteItems();

    boost::optional<LibOrvidQt::Population::Index> m_population;
    QwtPlotIntervalCurve* m_lower_bars = nullptr;
    QwtPlotIntervalCurve* m_upper_bars = nullptr;
    QwtPlotCurve* m_points = nullptr;
};

} // namespace Vostra::Gui::Visualization::Dotplots
