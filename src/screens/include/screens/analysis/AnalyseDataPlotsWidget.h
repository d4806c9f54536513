#pragma once
// The tabs of the analysis screen: histograms, 1-D dot plots, 2-D dot plots, the 3-D dot plot
// and the population editor. Every screen-wide notification goes to each page by slot name, so
// that a page without that slot is skipped.

#include "gui/widgets/TabWidget.h"

#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class Dotplot1dWidget;
class Dotplot2dWidget;
class Dotplot3dWidget;
class HistogramPlotsWidget;
class PlotExporter;
namespace Populations {
class PopulationEditor;
}

class AnalyseDataPlotsWidget : public TabWidget {
    Q_OBJECT

public:
    // Neither the data set nor the exporter is owned. "1D dot plot" is the current tab.
    AnalyseDataPlotsWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter,
                           QWidget* parent = nullptr);

    // The zoning panels of the histogram, 1-D and 2-D pages and the population editor's
    // editing; the 3-D page is left alone.
    void setEditionEnabled(bool enabled);

    HistogramPlotsWidget* histogramPage() const { return m_histograms; }
    Dotplot1dWidget* dotplot1dPage() const { return m_dotplot1d; }
    Dotplot2dWidget* dotplot2dPage() const { return m_dotplot2d; }
    Populations::PopulationEditor* populationEditor() const { return m_population_editor; }

signals:
    void heavyProcessingStarted();
    void heavyProcessingFinished();

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    // Reaches each page as its updateAxis.
    void onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters);
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);
    // Each page gets its own list: histogram, 1-D or 2-D pages.
    void loadNewPlotSets(LibOrvidQt::Data::PlotSets sets);

private:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    Dotplot1dWidget* m_dotplot1d;
    Dotplot2dWidget* m_dotplot2d;
    HistogramPlotsWidget* m_histograms;
    Populations::PopulationEditor* m_population_editor;
};

} // namespace Vostra::Gui
