/*
 * Draws one population's value per chamber as a point with an upper and a lower bar. The three
 * plot items exist only while a population is set: setPopulation replaces them, and redraw empties
 * them and has the subclass refill them through extractDataForBars. Redrawing runs under the data
 * set's read lock and is skipped when the lock is not obtained or a selected chamber lies outside
 * the pipeline.
 */
#include "visualization/resultplots/AbstractPlotBar.h"

#include "visualization/DataSetReadLock.h"
#include "visualization/dotplots/RedrawLog.h"

#include "liborvidgui/data/DataSetAccess.h"
#include "libutils/Contract.h"

#include <qwt_interval_symbol.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_symbol.h>

#include <QElapsedTimer>

#include <algorithm>
#include <exception>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

QwtPlotIntervalCurve* newBars(const QColor& colour)
{
    auto* bars = new QwtPlotIntervalCurve(QString());
    bars->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    bars->setPen(colour, 0, Qt::SolidLine);
    // No curve is drawn between samples; only the interval symbol set below is visible. The curve
    // takes ownership of that symbol.
    bars->setStyle(QwtPlotIntervalCurve::NoCurve);
    auto* symbol = new QwtIntervalSymbol(QwtIntervalSymbol::Bar);
    symbol->setWidth(10);
    symbol->setPen(colour, 2, Qt::SolidLine);
    bars->setSymbol(symbol);
    bars->setItemAttribute(QwtPlotItem::AutoScale, true);
    return bars;
}

} // namespace

AbstractPlotBar::AbstractPlotBar(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent)
    : QwtDotplot(dataSet, true, parent)
{
}

AbstractPlotBar::~AbstractPlotBar()
{
    // Done here, while the QwtPlot base still exists, so that the items can detach from it.
    deleteItems();
}

// Old items go first, so repeated calls do not pile up on the plot, and m_population is set before
// createItems, which requires it. Without a population the selection is cut down to the pipeline:
// with a count of 16, chambers 3 and 15 stay and 16 is dropped.
void AbstractPlotBar::setPopulation(boost::optional<LibOrvidQt::Population::Index> population)
{
    m_population = population;
    deleteItems();
    if (m_population) {
        createItems();
        return;
    }
    const auto inPipeline = LibOrvidQt::Data::pipelineChamberCount(dataSet());
    auto kept = selection();
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [inPipeline](const LibOrvid::Index& chamber) { return chamber.chamberNumber() >= inPipeline; }),
               kept.end());
    onChamberSelectionChanged(QList<LibOrvid::Index>(kept.begin(), kept.end()));
}

// True for an empty selection, so redraw still goes on to replot in that case.
bool AbstractPlotBar::selectionInPipeline() const
{
    const auto chambers = selection();
    const auto inPipeline = LibOrvidQt::Data::pipelineChamberCount(dataSet());
    return std::all_of(chambers.begin(), chambers.end(),
                       [inPipeline](const LibOrvid::Index& chamber) { return chamber.chamberNumber() < inPipeline; });
}

void AbstractPlotBar::createItems()
{
    VEXOR_EXPECTS(m_population.has_value());
    const QColor colour = barColor();
    m_upper_bars = newBars(colour);
    m_upper_bars->attach(this);
    m_lower_bars = newBars(colour);
    m_lower_bars->attach(this);
    m_points = new QwtPlotCurve(QString());
    m_points->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    m_points->setItemAttribute(QwtPlotItem::AutoScale, true);
    m_points->setStyle(QwtPlotCurve::NoCurve);
    m_points->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(colour, Qt::SolidPattern), QPen(colour, 0, Qt::SolidLine),
                                      QSize(10, 10)));
    m_points->attach(this);
}

void AbstractPlotBar::deleteItems()
{
    // Deleting an item detaches it from the plot.
    delete m_upper_bars;
    // Reset to null so that a second call, such as the one from the destructor, deletes nothing.
    m_upper_bars = nullptr;
    delete m_lower_bars;
    m_lower_bars = nullptr;
    delete m_points;
    m_points = nullptr;
}

void AbstractPlotBar::redraw()
{
    DataSetReadLock lock(dataSet());
    if (!lock) {
        return;
    }
    if (!selectionInPipeline()) {
        return;
    }
    QElapsedTimer timer;
    timer.start();
    if (m_population) {
        // Emptied before extraction, so that samples of an earlier selection do not survive in the
        // items if it throws.
        m_upper_bars->setSamples(QVector<QwtIntervalSample>());
        m_lower_bars->setSamples(QVector<QwtIntervalSample>());
        m_points->setSamples(QVector<QPointF>());
        try {
            extractDataForBars();
        } catch (const std::exception& error) {
            logNotDrawn(this, error);
            return;
        }
    }
    replotAsDrawn(*this, timer);
}

void AbstractPlotBar::updateAxis(QList<LibOrvidQt::AxisParameter> /*parameters*/, bool /*plot2d*/)
{
    requestRedraw();
}

void AbstractPlotBar::showEvent(QShowEvent* event)
{
    redraw();
    QwtDotplot::showEvent(event);
}

} // namespace Vostra::Gui::Visualization::Dotplots
