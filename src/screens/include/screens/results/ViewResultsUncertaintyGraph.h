#pragma once
// The "Uncertainty Curves" page of the result graphs: three uncertainty plots on a logarithmic
// concentration axis, one population each over the selected chambers, the settings box with a
// legend beside it, and the writers of the uncertainty images of the plot export (one per
// population, per chamber and for all chambers together).

#include "screens/results/ViewResultsPlot.h"

#include "visualization/resultplots/UDotPlot.h"

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>
#include <QPointF>
#include <QString>

class QGroupBox;
class QLabel;
class QwtPlotRenderer;

namespace Vostra::Gui {

class PlotExporter;

class ViewResultsUncertaintyGraph : public ViewResultsPlot<Visualization::Dotplots::UDotPlot> {
    Q_OBJECT

public:
    // The data set is not owned; the writers are registered with the exporter, when one is
    // given, under plot kind 3, per chamber and for all chambers.
    ViewResultsUncertaintyGraph(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter,
                                QWidget* parent = nullptr);

    // ensureDistinctPopulations; the parameters are not read.
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);
    // The legend's third row names the first plot's lowest uncertainty (concentration x in
    // cp/uL, uncertainty y in %), both rounded for display.
    void showOptimalConcentration(QPointF concentration_value);
    QLabel* optimalConcentrationLabel() const { return m_optimal_label; }

    // The images of the chambers into `directory` + "Uncertainty_Curve" (per chamber) or
    // `directory` + "Uncertainty_Curve_All_Chambers", named `file_prefix` + "_" + the
    // population's file stem + ".png"; they return that folder.
    QString writeChamberImages(QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                               const QString& directory, const QString& file_prefix);
    QString writeAllChambersImages(QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                   const QString& directory, const QString& file_prefix);

protected:
    QWidget* legendBox() override;

private:
    QGroupBox* m_legend = nullptr;
    QLabel* m_optimal_label = nullptr;
};

} // namespace Vostra::Gui
