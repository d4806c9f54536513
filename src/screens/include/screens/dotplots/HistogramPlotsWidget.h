#pragma once
// The "Histogram" page of the analysis screen, in its first form: the zoning panel in the
// lower right cell of its grid, and what the screen hands it kept for the pages of histograms
// that will fill the other cells.

#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>
#include <QWidget>

#include <vector>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PlotExporter;
class ZoningWidget;

class HistogramPlotsWidget : public QWidget {
    Q_OBJECT

public:
    using PlotSets_t = std::vector<LibOrvidQt::Data::HistogramPage>;

    // Neither the data set nor the exporter is owned.
    HistogramPlotsWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter,
                         QWidget* parent = nullptr);

    ZoningWidget* zoningWidget() const { return m_zoning; }

    // What the last call of each slot received.
    const QList<LibOrvid::Index>& chamberSelection() const { return m_chambers; }
    const QList<LibOrvidQt::AxisParameter>& axisParameters() const { return m_axes; }
    const QList<LibOrvidQt::AxisParameter>& channelConfiguration() const { return m_channels; }
    const PlotSets_t& plotSets() const { return m_sets; }

public slots:
    // To the zoning panel, and kept.
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);
    virtual void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);
    void handleNewPlotSet();
    void handlePlotSetRemoved(int set_index, int current_index);
    void handleSetToDisplay(int set_index, int previous_index);
    // Kept; the zoning panel's navigation is told the number of pages received.
    void loadNewPlotSets(PlotSets_t sets);

private:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    ZoningWidget* m_zoning;
    QList<LibOrvid::Index> m_chambers;
    QList<LibOrvidQt::AxisParameter> m_axes;
    QList<LibOrvidQt::AxisParameter> m_channels;
    PlotSets_t m_sets;
};

} // namespace Vostra::Gui
