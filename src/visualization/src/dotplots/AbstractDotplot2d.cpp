#include "visualization/dotplots/AbstractDotplot2d.h"

#include "visualization/dotplots/AxisTitle.h"

#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "libutils/Contract.h"
#include "zoningeditor/PlotNavigator.h"

#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

double exactly(std::uint64_t value)
{
    VEXOR_EXPECTS(value <= (std::uint64_t{1} << 53));
    return static_cast<double>(value);
}

} // namespace

AbstractDotplot2d::AbstractDotplot2d(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t xChannel,
                                     std::size_t yChannel, QWidget* parent)
    : ZoningDotPlot(dataSet, parent), PlotWithSettingsPopup(dataSet), m_data_set(dataSet), m_x_channel(xChannel),
      m_y_channel(yChannel)
{
    axisWidget(QwtPlot::xBottom)->setTitle(QString());
    axisWidget(QwtPlot::yLeft)->setTitle(QString());
}

boost::optional<HeatmapSettings> AbstractDotplot2d::heatmapSettings() const
{
    return boost::none;
}

void AbstractDotplot2d::updateHeatmapSettings(HeatmapSettings) {}

void AbstractDotplot2d::setChannels(std::size_t xChannel, std::size_t yChannel)
{
    m_x_channel = xChannel;
    m_y_channel = yChannel;
}

void AbstractDotplot2d::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    if (navigator() == nullptr) {
        return;
    }
    for (const auto& parameter : parameters) {
        const double minimum = exactly(parameter.minimum);
        const double maximum = exactly(parameter.maximum);
        if (parameter.channel_id == m_x_channel) {
            setAxisScale(QwtPlot::xBottom, minimum, maximum);
            setAxisTitle(QwtPlot::xBottom, axisTitleOf(parameter.title));
            const QwtScaleDiv& y = axisScaleDiv(QwtPlot::yLeft);
            navigator()->setCurrentX({minimum, maximum, y.lowerBound(), y.upperBound()});
        }
        if (parameter.channel_id == m_y_channel) {
            setAxisScale(QwtPlot::yLeft, minimum, maximum);
            setAxisTitle(QwtPlot::yLeft, axisTitleOf(parameter.title));
            const QwtScaleDiv& x = axisScaleDiv(QwtPlot::xBottom);
            navigator()->setCurrentY({x.lowerBound(), x.upperBound(), minimum, maximum});
        }
    }
    requestRedraw();
}

void AbstractDotplot2d::applyBounds(double xLower, double xUpper, double yLower, double yUpper)
{
    setAxisScale(QwtPlot::yLeft, std::min(yLower, yUpper), std::max(yLower, yUpper));
    setAxisScale(QwtPlot::xBottom, std::min(xLower, xUpper), std::max(xLower, xUpper));
    updateAxes();
    replot();
}

void AbstractDotplot2d::changeChannel(const QList<LibOrvidQt::AxisParameter>& axes, std::size_t position,
                                      bool horizontal)
{
    VEXOR_EXPECTS(position < static_cast<std::size_t>(axes.size()));
    (horizontal ? m_x_channel : m_y_channel) = axes[static_cast<int>(position)].channel_id;
    updateAxis(axes);
    emit channelHasChanged();
    redraw();
    navigator()->computeDefaultView();
    emit plotSetShouldUpdate();
}

void AbstractDotplot2d::openSettings()
{
    auto parameters = std::make_shared<PlotSettingsParameters>(defaultSettings(*navigator()));
    if (parameters->channelTitles.isEmpty()) {
        return;
    }
    parameters->dotAlpha = m_dot_alpha;
    parameters->dotSize = m_dot_size;
    parameters->heatmapSettings = heatmapSettings();
    const auto axes = LibOrvidQt::Data::axisParametersOf(m_data_set);
    const auto x = std::find_if(axes.begin(), axes.end(),
                                [this](const LibOrvidQt::AxisParameter& axis) { return axis.channel_id == m_x_channel; });
    if (x == axes.end()) {
        return;
    }
    parameters->xChannelTitle = x->title;
    const auto view = navigator()->axesBounds();
    parameters->xBounds = std::make_pair(view.xMin, view.xMax);

    const auto [panel, popup] = openSettingsPopup(*parameters, this);
    const auto apply = [this, parameters] {
        applyBounds(parameters->xBounds->first, parameters->xBounds->second, parameters->yLowerBound,
                    parameters->yUpperBound);
    };
    followYBounds(panel, parameters, this, apply);
    connect(panel, &PlotSettingsWidget::newXLowerBound, this, [parameters, apply](double value) {
        parameters->xBounds->first = value;
        apply();
    });
    connect(panel, &PlotSettingsWidget::newXUpperBound, this, [parameters, apply](double value) {
        parameters->xBounds->second = value;
        apply();
    });
    connect(panel, &PlotSettingsWidget::newYChannel, this,
            [this, axes](std::size_t position) { changeChannel(axes, position, false); });
    connect(panel, &PlotSettingsWidget::newXChannel, this,
            [this, axes](std::size_t position) { changeChannel(axes, position, true); });
    connectDotSettings(panel);
    connect(panel, &PlotSettingsWidget::heatmapModeChanged, this, &AbstractDotplot2d::updateHeatmapSettings);
    popup->exec();
    // The pop-up and its panel go with this run: nothing outlives the parameters.
    delete popup;
}

} // namespace Vostra::Gui::Visualization::Dotplots
