#include "visualization/dotplots/BasicDotplot1d.h"

#include "visualization/dotplots/AxisTitle.h"
#include "visualization/dotplots/ChamberNameAxis.h"

#include "gui/constants/ScreenConstants.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/display/DotCloud.h"
#include "liborvidqt/display/IndexSeries.h"
#include "liborvidqt/display/OrderedTasks.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "libutils/Contract.h"
#include "zoningeditor/PlotNavigator.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_widget.h>

#include <QMessageBox>

#include <cstdint>
#include <memory>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

// The plain x title of a single chamber: the droplet index at 11 pt.
QwtText dropletIndexTitle()
{
    QwtText title(QObject::tr("Cumulated droplet index"));
    title.setRenderFlags(title.renderFlags() | Qt::TextWrapAnywhere);
    QFont font = title.font();
    font.setPointSize(11);
    title.setFont(font);
    return title;
}

} // namespace

BasicDotplot1d::BasicDotplot1d(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t channel, QWidget* parent)
    : ZoningDotPlot(dataSet, parent), PlotWithSettingsPopup(dataSet), m_data_set(dataSet), m_channel(channel)
{
    axisWidget(QwtPlot::yLeft)->setTitle(QString());
    setFocusPolicy(Qt::ClickFocus);
    createCurves();
    QwtText title = axisTitleOf(QObject::tr("Cumulated droplet index"));
    setAxisTitle(QwtPlot::xBottom, title);
    connect(this, &ZoningDotPlot::newDisplayMode, this, &BasicDotplot1d::setDisplayModeText);
    connect(navigator(), &ZoningEditor::PlotNavigator::xAxisDivHasChanged, this, &BasicDotplot1d::restoreChamberLabels);
}

BasicDotplot1d::~BasicDotplot1d()
{
    for (auto* marker : m_markers) {
        marker->detach();
        delete marker;
    }
}

QColor BasicDotplot1d::curveColor(std::size_t index) const
{
    VEXOR_EXPECTS(index < seriesCount);
    return LibOrvidQt::dotColor1d(*m_data_set, index, m_channel, m_colour);
}

std::vector<int> BasicDotplot1d::chamberEnds(const std::vector<LibOrvid::Index>& chambers) const
{
    std::vector<std::size_t> counts;
    counts.reserve(chambers.size());
    for (const auto& chamber : chambers) {
        counts.push_back(LibOrvidQt::Data::pipelineDropletCount(m_data_set, chamber.chamberNumber()));
    }
    return LibOrvidQt::cumulatedEnds(counts);
}

void BasicDotplot1d::extractDataForCurves(const std::vector<LibOrvid::Index>& chambers)
{
    VEXOR_EXPECTS(!chambers.empty());
    const auto inPipeline = LibOrvidQt::Data::pipelineChamberCount(m_data_set);
    std::vector<std::size_t> counts;
    std::vector<QString> labels;
    for (const auto& chamber : chambers) {
        VEXOR_EXPECTS(chamber.chamberNumber() < inPipeline);
        counts.push_back(LibOrvidQt::Data::pipelineDropletCount(m_data_set, chamber.chamberNumber()));
        labels.push_back(m_data_set->sortedIndexOf(chamber).toText());
    }
    for (auto* marker : m_markers) {
        marker->detach();
        delete marker;
    }
    m_markers.clear();
    const auto ends = LibOrvidQt::cumulatedEnds(counts);
    VEXOR_EXPECTS(ends.size() == chambers.size());

    auto chamberAxis = std::make_unique<ChamberNameAxis2>();
    const auto ticks = LibOrvidQt::chamberTicks(counts, labels);
    chamberAxis->labels() = ticks.labels;

    placeDataPoints(chambers, ends);
    showCloudSeries();
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        auto* marker = new QwtPlotMarker();
        marker->setLineStyle(QwtPlotMarker::VLine);
        marker->setLinePen(QColor(QStringLiteral("#e6e6e6")), 1.0, Qt::DashLine);
        marker->setValue(ends[i], 0);
        marker->setVisible(true);
        marker->attach(this);
        m_markers.push_back(marker);
    }
    // Without a range from updateAxis the y axis keeps fitting the dots.
    const bool fittedY = axisAutoScale(QwtPlot::yLeft);
    navigator()->refreshDefaultX();
    navigator()->resetXView();
    if (fittedY) {
        setAxisAutoScale(QwtPlot::yLeft, true);
        updateAxes();
    }

    if (chambers.size() < 2) {
        installXAxis(chambers.size(), nullptr);
    } else {
        QList<double> ticksOf[QwtScaleDiv::NTickTypes];
        ticksOf[QwtScaleDiv::MinorTick] = ticks.ends;
        ticksOf[QwtScaleDiv::MajorTick] = ticks.middles;
        m_chamber_x_division = QwtScaleDiv(0, ticks.ends.back() + 100, ticksOf);
        installXAxis(chambers.size(), chamberAxis.release());
    }
    if (m_requested_x && m_requested_x_chambers != chambers) {
        m_requested_x.reset();
    }
    if (m_requested_x) {
        setAxisScale(QwtPlot::xBottom, m_requested_x->first, m_requested_x->second);
        const QwtScaleDiv& y = axisScaleDiv(QwtPlot::yLeft);
        navigator()->setCurrentX({m_requested_x->first, m_requested_x->second, y.lowerBound(), y.upperBound()});
        m_requested_x.reset();
        restoreChamberLabels();
    }
}

void BasicDotplot1d::placeDataPoints(const std::vector<LibOrvid::Index>& chambers, std::vector<int> chamberEnds)
{
    VEXOR_EXPECTS(!chambers.empty() && chambers.size() == chamberEnds.size());
    chamberEnds.insert(chamberEnds.begin(), 0);
    const auto& zoning = m_data_set->experiment().temporaryZoning();
    const auto* populations = m_data_set->populationModel();
    const auto classes = LibOrvidQt::DotClassTable::for1d(
        *m_data_set, colorMode(), m_channel,
        populations != nullptr ? populations->selectedZoneIds() : std::vector<std::size_t>{},
        LibOrvidQt::Zoning::isPolygons(zoning));
    const auto buffers = m_data_set->pipelines().buffers();
    LibOrvidQt::DotCloud::Chambers shown;
    shown.reserve(chambers.size());
    for (const auto& chamber : chambers) {
        shown.push_back(buffers->sharedBuffer(static_cast<std::size_t>(chamber.chamberNumber())));
    }
    auto& cloud = editableDotCloud();
    const std::size_t channel = m_channel;
    const DisplayMode order = m_display_mode;
    cloud.placeDropletPoints(shown, {static_cast<double>(channel), static_cast<double>(order)},
                             [&chamberEnds, channel, order](std::size_t c, const LibOrvidQt::DotCloud::Buffer& chamber,
                                                            QPointF* out) {
                                 LibOrvidQt::writeChamberIndexPoints(chamber, channel, chamberEnds[c], order, out);
                             });
    cloud.classifyByZones(seriesCount, [&classes](const LibOrvid::ZoneList& zones) { return classes.classOf(zones); });
}

void BasicDotplot1d::installXAxis(std::size_t chamberCount, ChamberNameAxis2* chamberAxis)
{
    if (chamberCount < 2) {
        m_chamber_axis_shown = false;
        plotLayout()->setAlignCanvasToScale(QwtPlot::xBottom, false);
        setAxisScaleDraw(QwtPlot::xBottom, new QwtScaleDraw());
        // The range stays; its ticks are laid out anew, since the chamber labels' restoration
        // may have left the chamber middles of the axis shown before.
        const QwtInterval range = axisScaleDiv(QwtPlot::xBottom).interval();
        setAxisScale(QwtPlot::xBottom, range.minValue(), range.maxValue());
        setAxisTitle(QwtPlot::xBottom, dropletIndexTitle());
        replot();
        return;
    }
    m_chamber_axis_shown = true;
    setAxisScaleDiv(QwtPlot::xBottom, m_chamber_x_division);
    setAxisScaleDraw(QwtPlot::xBottom, chamberAxis);
    setAxisAutoScale(QwtPlot::xBottom, false);
    chamberAxis->setTickLength(QwtScaleDiv::MajorTick, 8);
    chamberAxis->setTickLength(QwtScaleDiv::MinorTick, 0);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(m_export_flag ? 10 : 7);
    setAxisFont(QwtPlot::xBottom, font);
    setAxisLabelAlignment(QwtPlot::xBottom, Qt::AlignCenter);
    plotLayout()->setAlignCanvasToScale(QwtPlot::xBottom, false);
    setAxisTitle(QwtPlot::xBottom, QString());
    m_chamber_x_division = axisScaleDiv(QwtPlot::xBottom);
}

void BasicDotplot1d::restoreChamberLabels()
{
    if (!m_chamber_axis_shown) {
        return;
    }
    updateAxes();
    QwtScaleDiv division = axisScaleDiv(QwtPlot::xBottom);
    division.setTicks(QwtScaleDiv::MajorTick, m_chamber_x_division.ticks(QwtScaleDiv::MajorTick));
    setAxisScaleDiv(QwtPlot::xBottom, division);
    replot();
}

void BasicDotplot1d::setDisplayMode(DisplayMode new_mode)
{
    m_display_mode = new_mode;
    requestRedraw();
}

void BasicDotplot1d::setDisplayModeText(const QString& text)
{
    m_display_mode_text = text;
    setDisplayMode(displayModeNames.indexOf(text));
}

void BasicDotplot1d::displayHelpPopup()
{
    QMessageBox::information(
        this, QStringLiteral("Help for Dotplot1d"),
        tr("Move in the graph using left mouse button,\nZoom in the graph or the axis with the mouse wheel,\nReset the "
           "default view with double-click,\nDouble-click on any axis to edit bound values,\nTo move a line "
           "threshold, left-click on it and drag & drop it, then click Apply to validate it (otherwise click on "
           "Cancel)."),
        QMessageBox::Ok);
}

void BasicDotplot1d::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    for (const auto& parameter : parameters) {
        VEXOR_EXPECTS(parameter.minimum <= (std::uint64_t{1} << 53) && parameter.maximum <= (std::uint64_t{1} << 53));
        const auto minimum = static_cast<double>(parameter.minimum);
        const auto maximum = static_cast<double>(parameter.maximum);
        if (parameter.channel_id == m_channel) {
            setAxisAutoScale(QwtPlot::yLeft, false);
            setAxisScale(QwtPlot::yLeft, minimum, maximum);
            updateAxes();
            setAxisTitle(QwtPlot::yLeft, axisTitleOf(parameter.title));
            const QwtScaleDiv& x = axisScaleDiv(QwtPlot::xBottom);
            navigator()->setCurrentBounds({x.lowerBound(), x.upperBound(), minimum, maximum});
        } else if (parameter.channel_id == LibOrvidQt::xRangeChannelId) {
            m_requested_x = std::make_pair(minimum, maximum);
            m_requested_x_chambers = selection();
        }
    }
    requestRedraw();
}

void BasicDotplot1d::changeChannel(std::size_t position)
{
    const auto axes = LibOrvidQt::Data::axisParametersOf(m_data_set);
    VEXOR_EXPECTS(position < static_cast<std::size_t>(axes.size()));
    m_channel = axes[static_cast<int>(position)].channel_id;
    updateAxis(axes);
    redraw();
    navigator()->computeDefaultView();
    emit plotSetShouldUpdate();
}

void BasicDotplot1d::openSettings()
{
    auto parameters = std::make_shared<PlotSettingsParameters>(defaultSettings(*navigator()));
    if (parameters->channelTitles.isEmpty()) {
        return;
    }
    parameters->dotSize = m_dot_size;
    parameters->dotAlpha = m_dot_alpha;
    parameters->displayMode = m_display_mode_text;
    parameters->displayModes = displayModeNames.toVector();

    const auto [panel, popup] = openSettingsPopup(*parameters, this);
    const auto applyY = [this, parameters] {
        setAxisScale(QwtPlot::yLeft, std::min(parameters->yLowerBound, parameters->yUpperBound),
                     std::max(parameters->yLowerBound, parameters->yUpperBound));
        replot();
    };
    followYBounds(panel, parameters, this, applyY);
    connect(panel, &PlotSettingsWidget::newYChannel, this, [this](std::size_t position) { changeChannel(position); });
    connect(panel, &PlotSettingsWidget::newDisplayMode, this, [this](QString text) { m_display_mode_text = text; });
    connectDotSettings(panel);
    popup->exec();
    delete popup;
    if (!m_display_mode_text.isEmpty()) {
        emit newDisplayMode(m_display_mode_text);
    }
}

void BasicDotplot1d::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
    restoreChamberLabels();
}

void BasicDotplot1d::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    emit enteredPlot(m_channel);
}

void BasicDotplot1d::leaveEvent(QEvent* event)
{
    ZoningDotPlot::leaveEvent(event);
    emit leavedPlot();
}

} // namespace Vostra::Gui::Visualization::Dotplots
