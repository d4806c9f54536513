#pragma once
// The "Concentration Graphs" page of the result graphs: three concentration bar plots, one
// population each over the selected chambers, beside the settings box, and the writer of the
// concentration images of the plot export (one per population, over all chambers).

#include "screens/results/ViewResultsPlot.h"

#include "visualization/resultplots/ConcentrationPlotBar.h"

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>
#include <QString>

class QwtPlotRenderer;

namespace Vostra::Gui {

class PlotExporter;

class ViewResultsConcentrationGraphs : public ViewResultsPlot<Visualization::Dotplots::ConcentrationPlotBar> {
    Q_OBJECT

public:
    // The data set is not owned; the writer is registered with the exporter, when one is given,
    // under plot kind 4 for all chambers.
    ViewResultsConcentrationGraphs(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter,
                                   QWidget* parent = nullptr);

    // The images of the chambers into `directory` + "Concentration_Graph", each named after its
    // population (the prefix is not used); returns that folder.
    QString writeImages(QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers, const QString& directory);

public slots:
    // Every plot back to its automatic scale, redrawn; the parameters are not read.
    void onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters);
    // ensureDistinctPopulations; the parameters are not read.
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);

protected:
    QWidget* legendBox() override { return nullptr; }
};

} // namespace Vostra::Gui
