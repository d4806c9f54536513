#pragma once
// The settings panel of the dot plots, histograms and bar plots, built from a record whose
// optional parts switch groups of controls on: axis bounds and channels, dot size and
// opacity, droplet ordering, linear scale, heat map. It keeps no state: every change of a
// control is emitted at once, and the plot that opened the pop-up acts on it.

#include "visualization/dotplots/HeatmapSettings.h"

#include <QString>
#include <QVector>
#include <QWidget>

class QGridLayout;

#include <boost/optional.hpp>

#include <cstddef>
#include <utility>

namespace Vostra::Gui::Visualization::Dotplots {

struct PlotSettingsParameters {
    QVector<QString> channelTitles;
    double yLowerBound = 0;
    double yUpperBound = 0;
    // The vertical axis's channel row, with that title selected.
    boost::optional<QString> yChannelTitle;
    // The whole horizontal-axis group, with that title selected.
    boost::optional<QString> xChannelTitle;
    // (lower, upper)
    boost::optional<std::pair<double, double>> xBounds;
    boost::optional<std::size_t> dotSize;
    boost::optional<int> dotAlpha;
    boost::optional<QString> displayMode;
    boost::optional<QVector<QString>> displayModes;
    // The "Linear Scale" row, checked when false.
    boost::optional<bool> logScale;
    boost::optional<HeatmapSettings> heatmapSettings;
};

class PlotSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    // No parent: the pop-up adopts it. A dot size or heat-map scale beyond int is a contract
    // violation.
    explicit PlotSettingsWidget(const PlotSettingsParameters& parameters);

signals:
    void newXUpperBound(double value);
    void newXLowerBound(double value);
    void newYUpperBound(double value);
    void newYLowerBound(double value);
    void newDisplayMode(QString);
    void newDotSize(size_t value);
    void newDotAlpha(int value);
    void newYChannel(size_t selection_in_list);
    void newXChannel(size_t selection_in_list);
    void scaleIsLinear(bool log_scale);
    void heatmapModeChanged(HeatmapSettings settings);

private:
    // The "Upper bound" and "Lower bound" rows of an axis ("x" or "y"), relayed by signature.
    void addBoundRows(QGridLayout* grid, const QString& axis, double lower, double upper, const char* lowerSignal,
                      const char* upperSignal);
};

} // namespace Vostra::Gui::Visualization::Dotplots
