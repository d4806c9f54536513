#pragma once
// The uncertainty plot: how the relative uncertainty (CI 95 %) of a concentration depends on
// the concentration, for the droplet counts of the experiment's chambers, with the chambers of
// one population placed on it. A grey band spans the uncertainties of the largest and the
// smallest droplet counts. One selected chamber adds its own curve, a crosshair at its
// concentration, the curve's minimum and the limits of its dynamic range; several add one dot
// each. The concentration axis is linear or logarithmic.

#include "visualization/dotplots/AbstractDotplot.h"

#include "liborvidqt/population/Population.h"

#include <QPointF>
#include <QVector>

#include <boost/optional.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace Vostra::LibOrvidQt::Data {
class PopulationStatisticsTable;
}

namespace Vostra::Gui::Visualization::Dotplots {

class UncertaintyDecorations;

class UDotPlot : public AbstractDotplot
{
    Q_OBJECT

public:
    UDotPlot(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent);
    ~UDotPlot() override;

    // Under the read lock the redraw holds. Without a population the marks are cleared.
    void extractDataForCurves(const std::vector<LibOrvid::Index>& chambers) override;
    std::size_t curveCount() const override { return 1; }
    // The population's colour; invalid without one or for one beyond the data set's.
    QColor curveColor(std::size_t i) const override;
    // Lines of width 2, no symbol, antialiased, above the marks.
    QwtPlotCurve* createCurve(std::size_t i) override;
    // No chamber selected: nothing to mark either.
    void clearCurvesData() override;
    // "uncertainty_curve_" + the population's name with "_" for " "; empty without one.
    QString plotKind() const override;

    boost::optional<LibOrvidQt::Population::Index> populationId() const { return m_population; }
    bool isLinear() const { return m_linear; }
    // Null until a population is set.
    const UncertaintyDecorations* decorations() const { return m_decorations.get(); }

signals:
    void enteredPlot(size_t channel_index);
    void leavedPlot();
    // The lowest point of the single chamber's curve (concentration, uncertainty in %).
    void minUncertityFound(QPointF concentration_value);

public slots:
    // The concentration axis's engine and title; nothing is recomputed.
    void changeAxisScale(bool is_linear);
    void changePopulationId(boost::optional<LibOrvidQt::Population::Index> population_id);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The single chamber's curve, with the band and the marks set on the way.
    QVector<QPointF> computePoints(const std::vector<LibOrvid::Index>& chambers);
    void decorateSingleChamber(const LibOrvidQt::Data::PopulationStatisticsTable& statistics,
                               const LibOrvid::Index& chamber, double volume, QVector<QPointF>& points);
    void decorateChambers(const LibOrvidQt::Data::PopulationStatisticsTable& statistics,
                          const std::vector<LibOrvid::Index>& chambers);

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    boost::optional<LibOrvidQt::Population::Index> m_population;
    bool m_linear = true;
    std::unique_ptr<UncertaintyDecorations> m_decorations;
};

} // namespace Vostra::Gui::Visualization::Dotplots
