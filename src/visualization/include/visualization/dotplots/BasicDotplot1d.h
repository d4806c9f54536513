#pragma once
// The one-channel dot plot: every droplet of the selected chambers is a dot at (its rank on a
// droplet index that runs across the chambers one after the other, its fluorescence in the
// plot's channel). Chambers lie side by side, labelled by their row label and separated by
// dashed lines; inside a chamber the droplets come shuffled (reproducibly) or in pipeline
// order. The base of the threshold 1-D plots.

#include "visualization/dotplots/PlotWithSettingsPopup.h"
#include "visualization/dotplots/ZoningDotPlot.h"

#include "liborvidqt/dataset/AxisParameter.h"

#include <qwt_scale_div.h>

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <boost/optional.hpp>
#include <cstddef>
#include <utility>
#include <vector>

class QwtPlotMarker;

namespace Vostra::Gui::Visualization::Dotplots {

class ChamberNameAxis2;

// An index into displayModeNames: 0 "Shuffled", 1 "Spatial", -1 for a name not in the list.
using DisplayMode = int;

class BasicDotplot1d : public ZoningDotPlot, public PlotWithSettingsPopup
{
    Q_OBJECT

public:
    static constexpr std::size_t seriesCount = 9;

    ~BasicDotplot1d() override;

    void extractDataForCurves(const std::vector<LibOrvid::Index>& chambers) override;
    std::size_t curveCount() const override { return seriesCount; }
    QColor curveColor(std::size_t index) const override;
    void openSettings() override;
    std::size_t yChannel() const override { return m_channel; }
    // The page holders set it before calling updateAxis.
    void setChannel(std::size_t channel) { m_channel = channel; }

    // The dot cloud of the chambers: series k holds the class-k droplets, chamber after chamber;
    // `chamberEnds` (one per chamber) holds the index just past each chamber's last droplet. The
    // points are computed again only when the buffers, the channel or the ordering changed; one
    // task per chamber, a task's exception rethrown.
    void placeDataPoints(const std::vector<LibOrvid::Index>& chambers, std::vector<int> chamberEnds);

    DisplayMode displayMode() const { return m_display_mode; }
    // Labels at 10 pt instead of 7 pt, for image files.
    void setExportFlag(bool on) { m_export_flag = on; }
    bool exportFlag() const { return m_export_flag; }
    // Colour of class 0, the selected population's droplets.
    void setColor(const QColor& colour) { m_colour = colour; }
    bool isChamberAxisShown() const { return m_chamber_axis_shown; }
    const QwtScaleDiv& chamberXDivision() const { return m_chamber_x_division; }

signals:
    void enteredPlot(std::size_t channel_index);
    void leavedPlot();
    void plotSetShouldUpdate();

public slots:
    void setDisplayMode(DisplayMode new_mode);
    void displayHelpPopup();
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);

protected:
    BasicDotplot1d(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t channel, QWidget* parent);

    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // Entry i: the index just past chamber i's last droplet, in selection order.
    std::vector<int> chamberEnds(const std::vector<LibOrvid::Index>& chambers) const;

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    std::size_t m_channel;

private:
    void installXAxis(std::size_t chamberCount, ChamberNameAxis2* chamberAxis);
    void restoreChamberLabels();
    void setDisplayModeText(const QString& text);
    void changeChannel(std::size_t position);

    bool m_export_flag = false;
    std::vector<QwtPlotMarker*> m_markers;
    DisplayMode m_display_mode = 0;
    QwtScaleDiv m_chamber_x_division;
    bool m_chamber_axis_shown = false;
    QColor m_colour{QStringLiteral("#f78c3e")};
    QString m_display_mode_text;
    // The x range an updateAxis asked for, kept over the redraw it requests, and the chambers
    // it was asked for: a redraw of other chambers shows all their droplets instead.
    boost::optional<std::pair<double, double>> m_requested_x;
    std::vector<LibOrvid::Index> m_requested_x_chambers;
};

} // namespace Vostra::Gui::Visualization::Dotplots
