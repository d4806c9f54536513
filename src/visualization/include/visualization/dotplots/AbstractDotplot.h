#pragma once
// A dot plot: the droplets of the selected chambers as a fixed number of point series, one
// curve per dot class with its own colour, and the redraw that, under a read lock of the
// data set, rebuilds the curves, lets the subclass fill them, replots and logs the time.

#include "visualization/dotplots/QwtDotplot.h"

#include <QColor>

#include <cstddef>
#include <memory>
#include <vector>

class QwtPlotCurve;

namespace Vostra::LibOrvidQt {
class DotCloud;
}

namespace Vostra::Gui::Visualization::Dotplots {

class DotLayer;

class AbstractDotplot : public QwtDotplot
{
    Q_OBJECT
    Q_PROPERTY(int colorMode READ colorMode)

public:
    // Creates no curve: the subclasses call createCurves() once their own fields exist.
    AbstractDotplot(LibOrvidQt::Data::ExperimentDataSet* dataSet, bool hoverFilter, QWidget* parent);
    ~AbstractDotplot() override;

    virtual void clearCurvesData();
    // Fills the curves from the chambers (never empty, all within the pipeline).
    virtual void extractDataForCurves(const std::vector<LibOrvid::Index>& chambers) = 0;
    virtual std::size_t curveCount() const = 0;
    virtual QColor curveColor(std::size_t i) const = 0;
    // A symbols-only curve of curve i's colour at the dot size and alpha.
    virtual QwtPlotCurve* createCurve(std::size_t i);

    // Tries the read lock; a busy data set, a chamber beyond the pipeline or a failing
    // extraction (logged, severity 4) leave the plot dirty and unreplotted.
    void redraw() override;

    void createCurves();
    void rebuildCurves();
    QwtPlotCurve* curve(std::size_t i) const;
    void setColorMode(int mode);
    int colorMode() const { return m_color_mode; }
    void setCurvesZ(float z);

    Q_INVOKABLE int nbOfRenderedCurves() const;

    // What the last extraction placed and how its dots were drawn (read by tests and benchmarks).
    const LibOrvidQt::DotCloud& dotCloud() const { return *m_cloud; }
    const DotLayer& dotLayer() const { return *m_dot_layer; }

    // Read and written by the subclasses and the settings pop-ups.
    std::size_t m_dot_size = 2;
    int m_dot_alpha = 250;

protected:
    // The droplets' points and class series of the last extraction, kept for the next one;
    // the curves' data may be its series (DotCloudSeries), drawn through the dot layer.
    LibOrvidQt::DotCloud& editableDotCloud() { return *m_cloud; }
    // Curve k := series k of the dot cloud, for every curve.
    void showCloudSeries();

    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void deleteCurves();

    int m_color_mode = 0;
    std::vector<QwtPlotCurve*> m_curves;
    std::unique_ptr<LibOrvidQt::DotCloud> m_cloud;
    std::unique_ptr<DotLayer> m_dot_layer;
};

} // namespace Vostra::Gui::Visualization::Dotplots
