#pragma once
// Mouse navigation of a Qwt plot: panning with the left button, zooming with the wheel, the
// default view back on a double-click in the canvas, and a signal for a double-click on an
// axis. Keeps the plot's default view and, with pinned lower bounds, panning inside it.

#include <QObject>
#include <QPoint>

#include <boost/optional.hpp>

class QwtPlot;
class QwtPlotPanner;
class QwtScaleDiv;

namespace Vostra::ZoningEditor {

// The visible rectangle of a plot: xBottom then yLeft bounds.
struct AxesBounds
{
    double xMin = 0;
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;
};

inline bool operator==(const AxesBounds& a, const AxesBounds& b)
{
    return a.xMin == b.xMin && a.xMax == b.xMax && a.yMin == b.yMin && a.yMax == b.yMax;
}

class PlotNavigator : public QObject
{
    Q_OBJECT

public:
    // `plot` must not be null; xMin and yMin only give the first current bounds.
    PlotNavigator(QwtPlot* plot, double xMin, double yMin);

    void pinXLowerToZero();
    void pinYLower(double value);

    // The bounds automatic scaling gives, with the pinned lower bounds; the view is unchanged.
    void computeDefaultView();
    void setDefaultX(const QwtScaleDiv& div);
    void setDefaultY(const QwtScaleDiv& div);
    // Takes the automatic x range as default; the x axis stays automatic.
    void refreshDefaultX();
    AxesBounds defaultView();

    void resetView();
    void resetXView();

    AxesBounds axesBounds() const;
    AxesBounds currentBounds() const { return m_current; }
    void setCurrentBounds(const AxesBounds& bounds) { m_current = bounds; }
    void setCurrentX(const AxesBounds& bounds);
    void setCurrentY(const AxesBounds& bounds);

    void setPanningEnabled(bool enabled);
    bool isInsideDefaultView();

    // `pos` in the plot widget's coordinates.
    void onDoubleClick(const QPoint& pos);

signals:
    void axisCliked();
    void xAxisDivHasChanged();

private:
    void onPanned(int dx, int dy);
    const AxesBounds& ensureDefaultView();
    QwtPlot* plot() const;

    QwtPlot* m_plot;
    QwtPlotPanner* m_panner;
    bool m_x_lower_pinned = false;
    bool m_y_lower_pinned = false;
    double m_pinned_y_lower = 0;
    boost::optional<AxesBounds> m_default_view;
    AxesBounds m_current;
};

} // namespace Vostra::ZoningEditor
