#pragma once
// The "2D dot plot" page of the analysis screen: three 2-D dot plots of channel pairs beside the
// zoning panel, kept in pages that every zoom, channel or page change stores back in the
// experiment's 2-D plot sets (shared with the compensation screen). A polygon newly drawn
// becomes a population when the panel asks for it, and the page writes the 2-D images of the
// plot export.

#include "screens/dotplots/Dotplot2DBasedWidget.h"

#include "visualization/dotplots/Dotplot2d.h"

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/population/Population.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <boost/optional.hpp>

class QwtPlotRenderer;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PlotExporter;

class Dotplot2dWidget : public QWidget, public Dotplot2DBasedWidget<Visualization::Dotplots::Dotplot2d> {
    Q_OBJECT

public:
    // The data set is not owned; the 2-D image writer is registered with the exporter, when
    // one is given, under plot kind 0.
    Dotplot2dWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter, QWidget* parent = nullptr);
    ~Dotplot2dWidget() override;

    // Keeps the plots' state in the page the navigation shows and stores the pages in the
    // experiment; nothing while no page is held.
    void storeCurrentPage();

    // The hidden plot that renders the export's images.
    Visualization::Dotplots::Dotplot2d* exportPlot() const { return m_export_plot; }

signals:
    void heavyProcessingStarted();
    void heavyProcessingFinished();
    void plotSet2dHasChanged();

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    virtual void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters) override;
    // Renders the plots of every page for the chambers into
    // output_dir/<file_name>_Channel<x + 1>_Channel<y + 1>.png; false at the first image that is
    // not written. The shown plots stay as they are.
    bool exportTwoD(QwtPlotRenderer* renderer, QList<Vostra::LibOrvid::Index> selec, QString file_name,
                    QString output_dir);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void connectPlots();
    void connectNavigation();
    void setupPlotExporter(PlotExporter* exporter);
    void removeCurrentPolygons();
    void colourByPopulation(boost::optional<LibOrvidQt::Population::Index> population);
    void onNewPolygonCreated();
    void onSetToDisplayChanged(int set_index, int previous_index);
    void onAddSet();
    void onRemoveCurrentSet(int removed_index, int current_index);
    // The page audit entry; a refusal shows the error pop-up and returns false.
    bool auditPageChange(const std::wstring& action, int page, int total);
    // One image of an entry; false when it was not written.
    bool exportEntry(QwtPlotRenderer* renderer, const Visualization::Dotplots::Dotplot2d& shown,
                     const LibOrvidQt::Data::Dotplot2DSet& entry, const QList<LibOrvidQt::AxisParameter>& axes,
                     const QString& file_name, const QString& output_dir);

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    Visualization::Dotplots::Dotplot2d* m_export_plot = nullptr;
};

} // namespace Vostra::Gui
