/*
 * Shows how the fluorescence of one channel is distributed over the selected chambers, with a
 * movable threshold line on top. redraw() reads the pipeline buffers under the data set's read
 * lock, merges one histogram per chamber and then places the line. The line shows the temporary
 * zoning; the end of a drag goes through commitThreshold() into an audited edit, and
 * zoningModified brings changes back to updateThreshold(). m_keep_view decides whether the next
 * completed redraw fits the axes to the bars or keeps bounds set from outside, and m_linear
 * records the scale of the count axis. The navigator holds its own copy of the bounds, so code
 * that sets an axis scale also tells the navigator.
 */
#include "visualization/dotplots/HistogramPlot.h"

#include "visualization/DataSetReadLock.h"
#include "visualization/dotplots/AuditedZoningEdit.h"
#include "visualization/dotplots/AxisTitle.h"
#include "visualization/dotplots/GuardedWork.h"
#include "visualization/dotplots/PlotSettingsButton.h"
#include "visualization/dotplots/ThinnedLabelScaleDraw.h"
#include "visualization/dotplots/TickCountFitter.h"
#include "visualization/dotplots/RedrawLog.h"

#include "gui/pickmodes/ActionStateHoverlayFilter.h"
#include "libelectronicrecords/Permission.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidqt/display/OrderedTasks.h"
#include "liborvidqt/display/ThresholdPosition.h"
#include "libutils/Contract.h"
#include "zoningeditor/PlotItemEditor.h"
#include "zoningeditor/PlotItemThreshold.h"

#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Vostra::Gui::Visualization::Dotplots {

HistogramPlot::HistogramPlot(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t channel, QWidget* parent)
    : HistogramWidget(tr("Fluorescence"), false, parent), AbstractPlot(dataSet),
      SavableAsImage<HistogramPlot>(dataSet, canvas()), PlotWithSettingsPopup(dataSet), m_data_set(dataSet),
      m_channel(channel), m_navigator(new ZoningEditor::PlotNavigator(this, 0, 0)),
      m_settings_button(createPlotSettingsButton(this)), m_tick_fitter(new TickCountFitter(this, {QwtPlot::xBottom, QwtPlot::yLeft})),
      m_editor(new ZoningEditor::PlotItemEditor(this))
{
    m_navigator->setParent(this);
    m_navigator->pinXLowerToZero();
    m_navigator->pinYLower(0);
    m_navigator->computeDefaultView();
    // Panning is off during a drag, so that the mouse moves the line and not the view. It comes
    // back before the threshold is committed.
    connect(m_editor, &ZoningEditor::PlotItemEditor::startItemMoving, this,
            [this](QList<ZoningEditor::PlotItemAbstract*>) { m_navigator->setPanningEnabled(false); });
    connect(m_editor, &ZoningEditor::PlotItemEditor::endItemMoving, this,
            [this](QList<ZoningEditor::PlotItemAbstract*> items) {
                m_navigator->setPanningEnabled(true);
                commitThreshold(items);
            });
    connect(dataSet, &LibOrvidQt::Data::ExperimentDataSet::zoningModified, this, &HistogramPlot::updateThreshold);
    connect(m_navigator, &ZoningEditor::PlotNavigator::axisCliked, this, [this] { openSettings(); });

    // The axes scale themselves to the bars; on a short axis the fitter shows fewer of their labels.
    setAxisScaleDraw(QwtPlot::xBottom, new ThinnedLabelScaleDraw);
    setAxisScaleDraw(QwtPlot::yLeft, new ThinnedLabelScaleDraw);
    setAxisTitle(QwtPlot::yLeft, tr("Number of Droplets"));
    axisWidget(QwtPlot::yLeft)->setSpacing(10);
    axisWidget(QwtPlot::xBottom)->setSpacing(10);
    installEventFilter(new ActionState::ActionStateHoverlayFilter(this));
    // The last argument locks the line for users who may not edit thresholds; updateThreshold()
    // compares that lock with the current rights.
    m_threshold = new ZoningEditor::PlotItemThreshold(this, 0.1, dataSet->channelColor(channel), Qt::Vertical,
                                                      !mayEditThresholds());

    connect(m_settings_button, &QPushButton::clicked, this, [this] { openSettings(); });
}

// The editor goes before the plot is taken apart, as in the dot plots: deleting the plot's
// child widgets may send it a leave event that the editor would answer from items already gone.
HistogramPlot::~HistogramPlot()
{
    delete m_editor;
    m_editor = nullptr;
}

QString HistogramPlot::plotKind() const
{
    return QStringLiteral("histogram_") + m_data_set->channelName(m_channel);
}

// The line changes colour and position at once, while the bars follow with the redraw that
// markDirty() asks for.
void HistogramPlot::setChannel(std::size_t channel)
{
    if (channel == m_channel) {
        return;
    }
    m_channel = channel;
    refreshThresholdLine();
    markDirty();
}

// Asked anew on each call and not stored, since the rights can change while the plot exists.
bool HistogramPlot::mayEditThresholds() const
{
    return m_data_set->experiment().hasPermission(LibElectronicRecords::Permission::AnalyseExperiment);
}

void HistogramPlot::redraw()
{
    DataSetReadLock lock(m_data_set);
    // Without the lock the plot keeps its present bars.
    if (!lock) {
        return;
    }
    QElapsedTimer timer;
    timer.start();
    clearHistograms();
    const auto chambers = selection();
    if (!chambers.empty()) {
        const auto inPipeline = LibOrvidQt::Data::pipelineChamberCount(m_data_set);
        // Chamber numbers count from 0, so with 4 chambers in the pipeline a selected chamber 4
        // has no buffer yet. One such chamber is enough to stop; the old bars are already cleared
        // and no partial sum is shown.
        if (std::any_of(chambers.begin(), chambers.end(),
                        [inPipeline](const LibOrvid::Index& chamber) { return chamber.chamberNumber() >= inPipeline; })) {
            return;
        }
        LibOrvidQt::FluorescenceHistogram histogram;
        try {
            const auto buffers = m_data_set->pipelines().buffers();
            // Each call fills a histogram of its own, so the chambers share no bins while they are
            // counted. The parts are added up afterwards in the order of the selection.
            const auto parts = LibOrvidQt::resultsInPositionOrder(chambers.size(), [&](std::size_t i) {
                LibOrvidQt::FluorescenceHistogram part;
                part.addChamber(buffers->buffer(static_cast<std::size_t>(chambers[i].chamberNumber())), m_channel);
                return part;
            });
            for (const auto& part : parts) {
                histogram.add(part);
            }
        } catch (const std::exception& error) {
            logNotDrawn(this, error);
            return;
        }
        const auto bins = histogram.collection();
        // Half as much again as the largest bin: a top bin of 200 gives 300. The value is kept in
        // a member because updateThreshold() needs it when it replaces the line.
        m_line_top = 1.5 * static_cast<double>(LibOrvidQt::largestBin(bins)->second);
        m_threshold->setLimits(0.1, m_line_top);
        const QColor colour = m_data_set->channelColor(m_channel);
        addValues(QStringLiteral("Channel #") + QString::number(m_channel), colour, bins,
                  LibOrvidQt::FluorescenceHistogram::binWidth);
        // Autoscaling takes effect in updateAxes(), so the scale divisions are read after it and
        // then given to the navigator. On a log axis the lower count bound handed over is 1.
        if (!m_keep_view) {
            setAxisAutoScale(QwtPlot::xBottom, true);
            setAxisAutoScale(QwtPlot::yLeft, true);
            updateAxes();
            const QwtScaleDiv& x = axisScaleDiv(QwtPlot::xBottom);
            const QwtScaleDiv& y = axisScaleDiv(QwtPlot::yLeft);
            m_navigator->setCurrentBounds(
                {x.lowerBound(), x.upperBound(), m_linear ? y.lowerBound() : 1.0, y.upperBound()});
        }
        refreshThresholdLine();
    } else {
        m_threshold->setVisible(false);
    }
    // Holds for one redraw only: the next one fits the axes again unless updateAxis() or
    // setAxesBounds() has set the flag anew.
    m_keep_view = false;
    replotAsDrawn(*this, timer);
}

void HistogramPlot::refreshThresholdLine()
{
    m_threshold->setColor(m_data_set->channelColor(m_channel));
    m_threshold->refreshReference();
    updateThreshold();
}

// Places the line at the temporary threshold of the first selected chamber, and sets its reference
// mark from the current zoning if that has the channel and chamber. The line is hidden if the
// temporary zoning is not of the threshold kind or lacks the channel or chamber. It is also hidden
// for several chambers whose values are not locked together: with 100 in one and 250 in another,
// no single position would be right for both.
void HistogramPlot::updateThreshold()
{
    const auto chambers = selection();
    const auto& temporary = m_data_set->experiment().temporaryZoning();
    const auto channels = LibOrvidQt::Zoning::channels(temporary);
    const bool shown = m_data_set->chamberCount() > 0 && !chambers.empty()
        && LibOrvidQt::Zoning::isPosNegThreshold(temporary)
        && (LibOrvidQt::Zoning::areValuesLockedTogether(temporary) || chambers.size() == 1)
        && chambers.front().chamberNumber() < LibOrvidQt::Zoning::chamberCount(temporary)
        && std::find(channels.begin(), channels.end(), m_channel) != channels.end();
    if (!shown) {
        m_threshold->setVisible(false);
        replot();
        return;
    }
    // Equal values mean a mismatch: the line is locked although the user may edit, or free
    // although the user may not.
    if (m_threshold->isLocked() == mayEditThresholds()) {
        // The rights changed since the line was made: a new line takes them.
        auto* old = m_threshold;
        m_threshold = new ZoningEditor::PlotItemThreshold(this, old->value(), m_data_set->channelColor(m_channel),
                                                          Qt::Vertical, !mayEditThresholds());
        m_threshold->setLimits(0.1, m_line_top);
        old->remove();
        old->detach();
        // Deleted later from the event loop, because callers further up the stack may still hold
        // the old pointer.
        old->deleteLater();
    }
    m_threshold->setVisible(true);
    const LibOrvidQt::ThresholdKey key{m_channel, chambers.front()};
    m_threshold->setValue(static_cast<double>(LibOrvidQt::Zoning::threshold(temporary, key)));
    const auto& current = m_data_set->experiment().zoning();
    const auto currentChannels = LibOrvidQt::Zoning::channels(current);
    if (key.chamber.chamberNumber() < LibOrvidQt::Zoning::chamberCount(current)
        && std::find(currentChannels.begin(), currentChannels.end(), m_channel) != currentChannels.end()) {
        m_threshold->setReferenceValue(static_cast<double>(LibOrvidQt::Zoning::threshold(current, key)));
    }
}

// Writes the dragged position to the temporary zoning. Rights and selection are checked again
// here, and moved items other than the threshold line are passed over. The change is keyed to the
// first selected chamber, the same one updateThreshold() reads from.
void HistogramPlot::commitThreshold(const QList<ZoningEditor::PlotItemAbstract*>& items)
{
    const auto chambers = selection();
    if (chambers.empty() || !mayEditThresholds()) {
        return;
    }
    const QwtScaleDiv& x = axisScaleDiv(QwtPlot::xBottom);
    const double lower = m_linear ? x.lowerBound() : 0.5;
    for (auto* item : items) {
        if (item != m_threshold) {
            continue;
        }
        const auto value = LibOrvidQt::thresholdFromPosition(m_threshold->value(), lower, x.upperBound());
        if (!value) {
            // A position that yields no threshold writes nothing and leaves no audit entry.
            continue;
        }
        const std::wstring entry = (QStringLiteral("Threshold of channel ") + m_data_set->channelName(m_channel)
                                    + QStringLiteral(" for chamber #") + QString::number(chambers.front().chamberNumber())
                                    + QStringLiteral(" has a new position: ") + QString::number(*value))
                                       .toStdWString();
        const LibOrvidQt::ThresholdChange change(m_channel, chambers.front(), *value);
        // Holds the change by reference, so it must run before this pass of the loop ends.
        const auto write = [this, &change] { m_data_set->changeTemporaryThreshold(change); };
        if (!auditedZoningEdit(*m_data_set, entry, this, write)) {
            // The line goes back to the zoning.
            updateThreshold();
            replot();
        }
    }
}

void HistogramPlot::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    // Cleared before the selection changes, so that a redraw it sets off fits the axes to the new
    // chambers.
    m_keep_view = false;
    setSelection(indexes);
    updateThreshold();
    m_navigator->computeDefaultView();
}

void HistogramPlot::forceRedraw()
{
    redraw();
}

void HistogramPlot::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    for (const auto& parameter : parameters) {
        // Up to 2^53 a double holds each integer exactly; 2^53 + 1 would already be rounded to
        // 2^53, and the axis would differ from the bound that was asked for.
        VEXOR_EXPECTS(parameter.minimum <= (std::uint64_t{1} << 53) && parameter.maximum <= (std::uint64_t{1} << 53));
        const auto minimum = static_cast<double>(parameter.minimum);
        const auto maximum = static_cast<double>(parameter.maximum);
        if (parameter.channel_id == m_channel) {
            setAxisTitle(QwtPlot::xBottom, axisTitleOf(parameter.title + QStringLiteral(" (RFU)")));
            setAxisAutoScale(QwtPlot::yLeft, false);
            setAxisScale(QwtPlot::yLeft, minimum, maximum);
            updateAxes();
            setAxisTitle(QwtPlot::yLeft,
                         axisTitleOf(parameter.title + (m_linear ? QStringLiteral(" (Linear)") : QStringLiteral(" (Log)"))));
            // The bounds are ordered x lower, x upper, y lower, y upper. The zeros fill the places
            // of the axis that is not being set.
            m_navigator->setCurrentY({0, 0, minimum, maximum});
        } else if (parameter.channel_id == LibOrvidQt::xRangeChannelId) {
            setAxisAutoScale(QwtPlot::xBottom, false);
            setAxisScale(QwtPlot::xBottom, minimum, maximum);
            updateAxes();
            m_navigator->setCurrentX({minimum, maximum, 0, 0});
        }
    }
    // Set before the redraw is requested, or redraw() would autoscale over the bounds just
    // applied.
    m_keep_view = true;
    requestRedraw();
}

ZoningEditor::AxesBounds HistogramPlot::axesBounds() const
{
    return m_navigator->axesBounds();
}

// Sets both the navigator and the axes, and marks the view to be kept, so the next redraw does not
// autoscale it away. It does not redraw the bars itself.
void HistogramPlot::setAxesBounds(const ZoningEditor::AxesBounds& bounds)
{
    m_navigator->setCurrentBounds(bounds);
    setAxisScale(QwtPlot::xBottom, bounds.xMin, bounds.xMax);
    setAxisScale(QwtPlot::yLeft, bounds.yMin, bounds.yMax);
    updateAxes();
    m_keep_view = true;
}

// Drops bounds set earlier by updateAxis() or setAxesBounds() and redraws at once with axes fitted
// to the bars.
void HistogramPlot::redrawFitted()
{
    m_keep_view = false;
    markDirty();
    redraw();
}

void HistogramPlot::displayHelpPopup()
{
    QMessageBox::information(this, QStringLiteral("Help for HistogramPlot"),
                             tr("Move in the graph using left mouse button,\nZoom in the graph or the axis with the "
                                "mouse wheel,\nReset the default view with double-click,\nDouble-click on any axis "
                                "to edit the bound values."),
                             QMessageBox::Ok);
}

void HistogramPlot::copyToClipboard()
{
    guarded(this, [&] { QApplication::clipboard()->setImage(renderAsImage(), QClipboard::Clipboard); });
}

void HistogramPlot::saveAsImage()
{
    guarded(this, [&] { save(QString()); });
}

void HistogramPlot::onZoningSwitched() {}

// Changes the engine of the count axis, which the plot then owns, and moves the lower limit with
// it, since a logarithmic axis cannot start at 0.
void HistogramPlot::setYAxisScaleLinearOrLog(bool linear_mode)
{
    m_linear = linear_mode;
    if (linear_mode) {
        setAxisScaleEngine(QwtPlot::yLeft, new QwtLinearScaleEngine(10));
        // Pinned first, so that the default view starts at 0 rather than the log floor.
        m_navigator->pinYLower(0);
        m_navigator->computeDefaultView();
        m_navigator->resetView();
        replot();
        return;
    }
    setAxisScaleEngine(QwtPlot::yLeft, new QwtLogScaleEngine(10));
    // The upper bound is read when the timer fires, not when the scale is switched. With this plot
    // as context, the call is dropped if the plot is destroyed first.
    QTimer::singleShot(100, this, [this] {
        // Starting at 0.5 gives a bin with a count of 1 some height; on an axis starting at 1 its
        // bar would be flat.
        m_navigator->pinYLower(0.5);
        setAxisScale(QwtPlot::yLeft, 0.5, axisScaleDiv(QwtPlot::yLeft).upperBound());
        updateAxes();
        m_navigator->setDefaultY(axisScaleDiv(QwtPlot::yLeft));
        replot();
    });
}

// Comes from the navigator's view, which is also what axesBounds() returns.
double HistogramPlot::yMin()
{
    return m_navigator->axesBounds().yMin;
}

double HistogramPlot::yMax()
{
    return m_navigator->axesBounds().yMax;
}

// Returns the title of the count axis as it stands, so after updateAxis() the text is built from
// the channel title and the scale mode.
QString HistogramPlot::yChannelName()
{
    return axisTitle(QwtPlot::yLeft).text();
}

bool HistogramPlot::isAxisScaleLinear()
{
    return m_linear;
}

void HistogramPlot::openSettings()
{
    // Shared, because the callback for the y bounds keeps its own reference to the parameters.
    auto parameters = std::make_shared<PlotSettingsParameters>(defaultSettings(*m_navigator));
    parameters->logScale = !m_linear;
    if (parameters->channelTitles.isEmpty()) {
        return;
    }
    const auto [panel, popup] = openSettingsPopup(*parameters, this);
    followYBounds(panel, parameters, this, [this, parameters] { applyOrderedYBounds(*parameters, *this); });
    connect(panel, &PlotSettingsWidget::newYChannel, this, [this](std::size_t position) {
        const auto axes = LibOrvidQt::Data::axisParametersOf(m_data_set);
        VEXOR_EXPECTS(position < static_cast<std::size_t>(axes.size()));
        // The channel is set before updateAxis(), which picks the parameters to apply by comparing
        // their ids with m_channel.
        m_channel = axes[static_cast<int>(position)].channel_id;
        updateAxis(axes);
        refreshThresholdLine();
        redraw();
        emit plotSetShouldUpdate();
    });
    connect(panel, &PlotSettingsWidget::scaleIsLinear, this, [this](bool linear) {
        // The scale is switched first, because updateAxis() puts Linear or Log in the title
        // according to m_linear.
        setYAxisScaleLinearOrLog(linear);
        updateAxis(LibOrvidQt::Data::axisParametersOf(m_data_set));
        redraw();
        emit plotSetShouldUpdate();
    });
    // Blocks until the popup closes; the connections above do their work meanwhile, and the popup
    // is deleted afterwards.
    popup->exec();
    delete popup;
}

void HistogramPlot::mouseDoubleClickEvent(QMouseEvent* event)
{
    HistogramWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_navigator->onDoubleClick(event->pos());
    }
}

void HistogramPlot::wheelEvent(QWheelEvent* event)
{
    HistogramWidget::wheelEvent(event);
    // A wheel step that takes the view beyond the default one returns to the default, so zooming
    // out stops there.
    if (!m_navigator->isInsideDefaultView()) {
        m_navigator->resetView();
    }
}

void HistogramPlot::enterEvent(QEvent* event)
{
    emit enteredPlot(m_channel);
    HistogramWidget::enterEvent(event);
}

void HistogramPlot::leaveEvent(QEvent* event)
{
    emit leavedPlot();
    HistogramWidget::leaveEvent(event);
}

// The base class lays out the plot for the new size first; the settings button and the number of
// tick labels are then adapted to it.
void HistogramPlot::resizeEvent(QResizeEvent* event)
{
    HistogramWidget::resizeEvent(event);
    placePlotSettingsButton(m_settings_button);
    m_tick_fitter->fit();
}

// Catches up on a redraw still pending from before the plot was shown, ahead of the layout, so the
// layout is made for the new labels.
void HistogramPlot::showEvent(QShowEvent* event)
{
    redrawIfDirty();
    // Axis titles and scales set while the plot was hidden asked for no new layout (Qt posts
    // layout requests only to visible widgets): without this the count axis keeps the width
    // of its earlier labels, cutting off the new ones and hiding its title.
    updateLayout();
    HistogramWidget::showEvent(event);
}

} // namespace Vostra::Gui::Visualization::Dotplots
