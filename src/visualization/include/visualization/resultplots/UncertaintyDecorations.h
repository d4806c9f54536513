#pragma once
// The marks of the uncertainty plot around its curve: the grey band between the uncertainties
// of the experiment's largest and smallest droplet counts; for one chamber its crosshair, the
// curve's minimum and the two limits of its dynamic range; for several chambers one dot each.
// The items belong to the plot they are attached to and go with the decorations.

#include <qwt_samples.h>
#include <qwt_scale_draw.h>

#include <QColor>
#include <QPointF>
#include <QVector>

#include <vector>

class QwtPlot;
class QwtPlotCurve;
class QwtPlotIntervalCurve;
class QwtPlotMarker;

namespace Vostra::Gui::Visualization::Dotplots {

// The uncertainty axis: each label followed by " %".
class PercentagedLabel : public QwtScaleDraw
{
public:
    QwtText label(double value) const override;
};

class UncertaintyDecorations
{
public:
    // Items in `colour` attached to `plot` (not null), all hidden.
    UncertaintyDecorations(const QColor& colour, QwtPlot* plot);
    ~UncertaintyDecorations();
    UncertaintyDecorations(const UncertaintyDecorations&) = delete;
    UncertaintyDecorations& operator=(const UncertaintyDecorations&) = delete;

    // Everything hidden, the dots gone, the crosshair back at (0, 0).
    void clear();
    // The limits, the crosshair and the minimum hidden.
    void hideMarkers();
    void addChamberDot(const QPointF& point, const QColor& colour);
    // Shown at a finite point; otherwise hidden at (0, 0).
    void setChamberPoint(const QPointF& point);
    void setMinimumPoint(const QPointF& point);
    void setDynamicRange(double lower, double upper);
    void setBand(const QVector<QwtIntervalSample>& samples);
    // The largest finite uncertainty of the dots, at least 20.
    double maxDotUncertainty() const;

    const QwtPlotIntervalCurve* band() const { return m_band; }
    const QwtPlotCurve* minimum() const { return m_minimum; }
    const QwtPlotMarker* lowerLimit() const { return m_lower_limit; }
    const QwtPlotMarker* upperLimit() const { return m_upper_limit; }
    const QwtPlotMarker* chamber() const { return m_chamber; }
    const std::vector<QwtPlotMarker*>& chamberDots() const { return m_chamber_dots; }

private:
    void deleteChamberDots();

    QwtPlot* m_plot;
    QwtPlotMarker* m_lower_limit;
    QwtPlotMarker* m_upper_limit;
    QwtPlotCurve* m_minimum;
    QwtPlotMarker* m_chamber;
    QwtPlotIntervalCurve* m_band;
    std::vector<QwtPlotMarker*> m_chamber_dots;
};

} // namespace Vostra::Gui::Visualization::Dotplots
