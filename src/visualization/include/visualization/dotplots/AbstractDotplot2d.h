#pragma once
// The base of the plots that draw droplets in a pair of channels: the x and y channels, both
// axes titled and scaled from the experiment's axis parameters, the navigator's limits, and
// the settings pop-up (bounds, channels, dot size and opacity, and the heat map where the
// plot has one).

#include "visualization/dotplots/HeatmapSettings.h"
#include "visualization/dotplots/PlotWithSettingsPopup.h"
#include "visualization/dotplots/ZoningDotPlot.h"

#include "liborvidqt/dataset/AxisParameter.h"

#include <boost/optional.hpp>

#include <cstddef>

namespace Vostra::Gui::Visualization::Dotplots {

class AbstractDotplot2d : public ZoningDotPlot, public PlotWithSettingsPopup
{
    Q_OBJECT

public:
    AbstractDotplot2d(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t xChannel, std::size_t yChannel,
                      QWidget* parent);

    // Empty here: the plot has no heat map.
    virtual boost::optional<HeatmapSettings> heatmapSettings() const;

    void openSettings() override;
    std::size_t yChannel() const override { return m_y_channel; }
    std::size_t xChannel() const { return m_x_channel; }
    // The page holders set them before calling updateAxis.
    void setChannels(std::size_t xChannel, std::size_t yChannel);

    // The bounds from the settings: each axis from the smaller to the larger value.
    void applyBounds(double xLower, double xUpper, double yLower, double yUpper);

signals:
    void channelHasChanged();
    void plotSetShouldUpdate();

public slots:
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);
    virtual void updateHeatmapSettings(HeatmapSettings settings);

protected:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    std::size_t m_x_channel;
    std::size_t m_y_channel;

private:
    void changeChannel(const QList<LibOrvidQt::AxisParameter>& axes, std::size_t position, bool horizontal);
};

} // namespace Vostra::Gui::Visualization::Dotplots
