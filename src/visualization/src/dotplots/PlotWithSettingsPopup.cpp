#include "visualization/dotplots/PlotWithSettingsPopup.h"

#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "libutils/Contract.h"
#include "zoningeditor/PlotNavigator.h"

#include <qwt_plot.h>

#include <QLayout>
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
    // Modal, yet left as the user expects: its close bar, Escape or a click outside it.
    auto* popup = new LibOrvidGui::PopUpWidget(plot, panel, size, nullptr, true, true, true,
                                               QStringLiteral("PopUpWidget"), LibOrvidGui::backgroundRect());
    popup->setDismissible(true);
    popup->setMovable(true);
    // The frame grows to what its bar and the panel need (the 2-D panel's two axes and heat map).
    QWidget* frame = popup->container();
    const QSize needed = frame->layout()->minimumSize();
    if (needed.width() > size.width() || needed.height() > size.height()) {
        frame->setFixedSize(size.expandedTo(needed));
        if (LibOrvidGui::backgroundRect().isValid()) {
            popup->updateBackgroundRect();
        }
    }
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
