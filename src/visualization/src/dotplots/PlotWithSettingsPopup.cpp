#include "visualization/dotplots/PlotWithSettingsPopup.h"

#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "libutils/Contract.h"
#include "zoningeditor/PlotNavigator.h"

#include <qwt_plot.h>

#include <QObject>

namespace Vostra::Gui::Visualization::Dotplots {

PlotSettingsParameters PlotWithSettingsPopup::defaultSettings(const ZoningEditor::PlotNavigator& navigator) const
{
    PlotSettingsParameters parameters;
    const auto axes = LibOrvidQt::Data::axisParametersOf(m_data_set);
    if (axes.isEmpty()) {
        return parameters;
    }
    for (const auto& axis : axes) {
        parameters.channelTitles.append(axis.title);
        if (axis.channel_id == yChannel() && !parameters.yChannelTitle) {
            parameters.yChannelTitle = axis.title;
        }
    }
    const auto bounds = navigator.axesBounds();
    parameters.yLowerBound = bounds.yMin;
    parameters.yUpperBound = bounds.yMax;
    return parameters;
}

std::pair<PlotSettingsWidget*, LibOrvidGui::PopUpWidget*> PlotWithSettingsPopup::openSettingsPopup(
    const PlotSettingsParameters& parameters, QWidget* plot, const QSize& size)
{
    VEXOR_EXPECTS(plot != nullptr);
    auto* panel = new PlotSettingsWidget(parameters);
    auto* popup = new LibOrvidGui::PopUpWidget(plot, panel, size, nullptr, true, LibOrvidGui::backgroundRect());
    popup->setMovable(true);
    popup->removeBackgroundShade();
    return {panel, popup};
}

void PlotWithSettingsPopup::followYBounds(PlotSettingsWidget* panel,
                                          const std::shared_ptr<PlotSettingsParameters>& parameters, QWidget* plot,
                                          std::function<void()> apply)
{
    VEXOR_EXPECTS(panel != nullptr && parameters != nullptr && plot != nullptr);
    QObject::connect(panel, &PlotSettingsWidget::newYLowerBound, plot, [parameters, apply](double value) {
        parameters->yLowerBound = value;
        apply();
    });
    QObject::connect(panel, &PlotSettingsWidget::newYUpperBound, plot, [parameters, apply](double value) {
        parameters->yUpperBound = value;
        apply();
    });
}

void PlotWithSettingsPopup::applyOrderedYBounds(PlotSettingsParameters& parameters, QwtPlot& plot)
{
    if (parameters.yLowerBound > parameters.yUpperBound) {
        std::swap(parameters.yLowerBound, parameters.yUpperBound);
    }
    plot.setAxisScale(QwtPlot::yLeft, parameters.yLowerBound, parameters.yUpperBound);
    plot.replot();
}

} // namespace Vostra::Gui::Visualization::Dotplots
