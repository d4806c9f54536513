/*
 * Plots the stock concentration of one population for the selected chambers, with named chambers
 * along X and a linear or logarithmic Y axis. The model computes samples, labels and scale choice;
 * updateData passes them to the items of the base class and then sets up both axes. It is reached
 * from the base redraw, which lets the model choose the scale, or from changeAxisScale, which
 * imposes one. The navigator handles zooming and default views, so chamber ticks are put back
 * after it changes the X axis. Population changes go through changePopulationId, which keeps model
 * and items in step.
 */
#include "visualization/resultplots/ConcentrationPlotBar.h"

#include "visualization/DataSetReadLock.h"
#include "visualization/dotplots/AxisTitle.h"
#include "visualization/dotplots/ChamberNameAxis.h"
#include "visualization/dotplots/PlotSettingsButton.h"
#include "visualization/dotplots/PlotWithSettingsPopup.h"
#include "visualization/dotplots/RedrawLog.h"
#include "visualization/resultplots/ConcentrationPlotModel.h"

#include "liborvidgui/popup/PopUpWidget.h"
#include "libutils/Contract.h"
#include "zoningeditor/PlotNavigator.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>

#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <utility>

namespace Vostra::Gui::Visualization::Dotplots {

ConcentrationPlotBar::ConcentrationPlotBar(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent)
    : AbstractPlotBar(dataSet, parent), m_data_set(dataSet), m_model(std::make_unique<ConcentrationPlotModel>(dataSet)),
      m_navigator(new ZoningEditor::PlotNavigator(this, 0, 0)), m_settings_button(createPlotSettingsButton(this))
{
    setFocusPolicy(Qt::ClickFocus);
    replaceXScaleDraw(new ChamberNameAxis());
    // The chamber names are dropped at once, but a hidden plot is not redrawn here: showEvent does
    // that when it is next shown.
    connect(dataSet, &LibOrvidQt::Data::ExperimentDataSet::experimentNameChanged, this, [this] {
        replaceXScaleDraw(new ChamberNameAxis());
        if (isVisible()) {
            redraw();
        }
    });
    m_navigator->setParent(this);
    // Made now: the navigator makes its default view on first use by scaling the axes
    // automatically, which would drop the chamber ticks.
    m_navigator->computeDefaultView();
    connect(m_navigator, &ZoningEditor::PlotNavigator::xAxisDivHasChanged, this,
            &ConcentrationPlotBar::restoreChamberTicks);
    connect(m_navigator, &ZoningEditor::PlotNavigator::axisCliked, this, &ConcentrationPlotBar::openBoundsPopup);
    plotLayout()->setCanvasMargin(10);
    connect(m_settings_button, &QPushButton::clicked, this, &ConcentrationPlotBar::openBoundsPopup);
}

ConcentrationPlotBar::~ConcentrationPlotBar() = default;

std::size_t ConcentrationPlotBar::nbChambers() const
{
    return selection().size();
}

int ConcentrationPlotBar::currentNbChambers() const
{
    return LibUtils::narrow<int>(nbChambers());
}

bool ConcentrationPlotBar::isScaleLog() const
{
    return m_model->isLog();
}

// The stored index can exceed the current population count, so it is checked before the lookup.
// The fallback is an invalid QColor.
QColor ConcentrationPlotBar::barColor() const
{
    const auto population = populationId();
    if (!population || population->position >= m_data_set->populationCount()) {
        return {};
    }
    return m_data_set->population(*population).color;
}

// Spaces in the name become underscores, so a population "Mix A" gives
// "Concentration_graph_Mix_A". The replacement works on a copy, leaving the data set's name as it
// is.
QString ConcentrationPlotBar::plotKind() const
{
    const auto population = populationId();
    if (!population || population->position >= m_data_set->populationCount()) {
        return {};
    }
    return QStringLiteral("Concentration_graph_")
        + QString(m_data_set->population(*population).name).replace(QLatin1Char(' '), QLatin1Char('_'));
}

void ConcentrationPlotBar::extractDataForBars()
{
    // The redraw holds the read lock: trying it again here would fail while a writer waits and
    // leave the plot empty.
    updateData(boost::none);
}

// The model gets the population before the redraw, because its compute requires one. On none the
// model keeps its previous population, which does no harm: the base redraw extracts nothing
// without a population.
void ConcentrationPlotBar::changePopulationId(boost::optional<LibOrvidQt::Population::Index> population_id)
{
    if (population_id) {
        m_model->setPopulation(*population_id);
    }
    setPopulation(population_id);
    markDirty();
    redraw();
}

// Turns off the model's automatic choice until updateAxis turns it on again. Unlike
// extractDataForBars it does not run inside redraw, so it takes the read lock and checks the
// selection itself.
void ConcentrationPlotBar::changeAxisScale(bool is_linear)
{
    setAxisAutoScale(QwtPlot::xBottom, true);
    setAxisAutoScale(QwtPlot::yLeft, true);
    m_model->setAutomatic(false);
    if (!populationId()) {
        // Nothing to lay out: the choice is kept for the population to come.
        m_model->setLog(!is_linear);
        return;
    }
    DataSetReadLock lock(m_data_set);
    if (!lock || !selectionInPipeline()) {
        return;
    }
    try {
        updateData(!is_linear);
    } catch (const std::exception& error) {
        logNotDrawn(this, error);
        return;
    }
    replot();
}

// Undoes a manual choice made through changeAxisScale: the next compute picks linear or
// logarithmic from the data again.
void ConcentrationPlotBar::updateAxis(QList<LibOrvidQt::AxisParameter> /*parameters*/)
{
    m_model->setAutomatic(true);
    requestRedraw();
    refreshYTitle();
}

// Needs a population, existing plot items and a read lock held by the caller. A given logRequest
// imposes the scale; none leaves it to the model and announces the result by signal.
void ConcentrationPlotBar::updateData(boost::optional<bool> logRequest)
{
    if (logRequest) {
        // Must precede compute, which uses the scale to choose the title and to filter out values
        // a logarithmic axis cannot show.
        m_model->setLog(*logRequest);
    }
    const auto chambers = selection();
    auto data = m_model->compute(chambers);
    VEXOR_EXPECTS(upperBars() != nullptr && lowerBars() != nullptr && points() != nullptr);
    upperBars()->setSamples(data.upperBars);
    lowerBars()->setSamples(data.lowerBars);
    points()->setSamples(data.points);

    auto* axis = new ChamberNameAxis();
    axis->labels() = std::move(data.labels);
    replaceXScaleDraw(axis);
    const bool log = m_model->isLog();
    if (log) {
        setAxisScaleEngine(QwtPlot::yLeft, new QwtLogScaleEngine(10));
    } else {
        setAxisScaleEngine(QwtPlot::yLeft, new QwtLinearScaleEngine(10));
    }
    m_y_title = data.yTitle;
    if (!chambers.empty()) {
        // Has to follow replaceXScaleDraw, because it sets tick lengths on the current scale draw
        // and a new one starts with the defaults.
        rebuildXAxis();
        updateAxes();
    }

    // The bounds are copied as a fallback for data without bars. Otherwise Y runs from the lowest
    // lower bar to the highest upper bar: lower bars starting at 12 and 30 with upper bars ending
    // at 80 and 200 give 12 to 200.
    const QwtScaleDiv& current = axisScaleDiv(QwtPlot::yLeft);
    double lower = current.lowerBound();
    double upper = current.upperBound();
    if (!data.lowerBars.isEmpty()) {
        lower = std::min_element(data.lowerBars.begin(), data.lowerBars.end(),
                                 [](const QwtIntervalSample& a, const QwtIntervalSample& b) {
                                     return a.interval.minValue() < b.interval.minValue();
                                 })
                    ->interval.minValue();
    }
    if (!data.upperBars.isEmpty()) {
        upper = std::max_element(data.upperBars.begin(), data.upperBars.end(),
                                 [](const QwtIntervalSample& a, const QwtIntervalSample& b) {
                                     return a.interval.maxValue() < b.interval.maxValue();
                                 })
                    ->interval.maxValue();
    }
    setAxisScale(QwtPlot::yLeft, lower, upper);
    // setAxisScale only records the bounds; updateAxes computes the scale division from them,
    // which the navigator then takes as its default Y view.
    updateAxes();
    m_navigator->setDefaultY(axisScaleDiv(QwtPlot::yLeft));
    refreshYTitle();
    // Told once the plot is complete, so that a receiver sees the scale it is told of.
    if (!logRequest) {
        // The argument is true for linear, the same sense as is_linear in changeAxisScale. A
        // manual request is not echoed back.
        emit axiscaleAutomaticallyChanged(!log);
    }
}

// Puts a major tick at each whole number from 1, matching the positions given out by the model's
// compute, with one free unit at both ends. Three chambers give a scale from 0 to 4 with ticks at
// 1, 2 and 3. The division is also kept for restoreChamberTicks and set as the navigator's default
// X view.
void ConcentrationPlotBar::rebuildXAxis()
{
    const auto count = nbChambers();
    QList<double> ticks;
    for (std::size_t k = 1; k <= count; ++k) {
        ticks.append(static_cast<double>(k));
    }
    const QwtScaleDiv division(0, static_cast<double>(count + 1), QList<double>(), QList<double>(), ticks);
    setAxisScaleDiv(QwtPlot::xBottom, division);
    QwtScaleDraw* draw = axisScaleDraw(QwtPlot::xBottom);
    draw->setTickLength(QwtScaleDiv::MinorTick, 0);
    draw->setTickLength(QwtScaleDiv::MediumTick, 0);
    draw->setTickLength(QwtScaleDiv::MajorTick, 8);
    m_chamber_ticks = division;
    m_navigator->setDefaultX(division);
}

// Keeps the current X bounds, and so the zoom or pan, but swaps the major ticks for the saved
// chamber positions. Otherwise ticks computed for the new range could fall between chambers.
void ConcentrationPlotBar::restoreChamberTicks()
{
    QwtScaleDiv division = axisScaleDiv(QwtPlot::xBottom);
    division.setTicks(QwtScaleDiv::MajorTick, m_chamber_ticks.ticks(QwtScaleDiv::MajorTick));
    setAxisScaleDiv(QwtPlot::xBottom, division);
    replot();
}

void ConcentrationPlotBar::refreshYTitle()
{
    const auto population = populationId();
    const QString name = population && population->position < m_data_set->populationCount()
        ? m_data_set->population(*population).name
        : QString();
    setAxisTitle(QwtPlot::yLeft, axisTitleOf(name + QStringLiteral(" ") + m_y_title));
}

// Qwt takes ownership and deletes the previous scale draw, so each call needs a newly allocated
// one.
void ConcentrationPlotBar::replaceXScaleDraw(ChamberNameAxis* axis)
{
    setAxisScaleDraw(QwtPlot::xBottom, axis);
}

QString ConcentrationPlotBar::yAxisTitle() const
{
    return axisTitle(QwtPlot::yLeft).text();
}

void ConcentrationPlotBar::displayHelpPopup()
{
    QMessageBox::information(this, QStringLiteral("Help for ConcentrationPlotBar"),
                             tr("Move in the graph using left mouse button,\nZoom in the graph or the axis with the "
                                "mouse wheel,\nReset the default view with double-click within the plot.\nDouble-click "
                                "on Y axis to set axis bounds."),
                             QMessageBox::Ok);
}

void ConcentrationPlotBar::openBoundsPopup()
{
    // Shared, because the callback below keeps its own reference to the values edited in the
    // panel.
    auto parameters = std::make_shared<PlotSettingsParameters>();
    const auto bounds = m_navigator->axesBounds();
    parameters->yLowerBound = bounds.yMin;
    parameters->yUpperBound = bounds.yMax;
    const auto [panel, popup] = PlotWithSettingsPopup::openSettingsPopup(*parameters, this, QSize(350, 220));
    PlotWithSettingsPopup::followYBounds(panel, parameters, this, [this, parameters] {
        PlotWithSettingsPopup::applyOrderedYBounds(*parameters, *this);
    });
    popup->exec();
    delete popup;
}

void ConcentrationPlotBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_navigator->onDoubleClick(event->pos());
    // With no chambers, rebuildXAxis would set a bare scale from 0 to 1, so the axis is left
    // alone.
    if (nbChambers() > 0) {
        rebuildXAxis();
        updateAxes();
    }
}

void ConcentrationPlotBar::wheelEvent(QWheelEvent* event)
{
    AbstractPlotBar::wheelEvent(event);
    restoreChamberTicks();
}

void ConcentrationPlotBar::resizeEvent(QResizeEvent* event)
{
    // Calls QwtPlot directly, so a resizeEvent in the classes between is not run. The button is
    // placed afterwards, to fit the new size.
    QwtPlot::resizeEvent(event);
    placePlotSettingsButton(m_settings_button);
}

} // namespace Vostra::Gui::Visualization::Dotplots
