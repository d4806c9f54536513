#pragma once
// The "Histogram" page of the analysis screen: three fluorescence histograms beside the zoning
// panel, kept in pages whose channels, views and count scales every page change stores back in
// the experiment's histogram plot sets, and the writers of the histogram images of the plot
// export: one image per channel, per chamber and for all chambers together.
//
// Page numbers from the page navigation are 1-based, page indexes here 0-based. An entry that
// names a channel the experiment lacks hides its cell's histogram while its page is shown.

#include "screens/dotplots/PagedPlotHolder.h"

#include "visualization/dotplots/HistogramPlot.h"

#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>
#include <QString>
#include <QWidget>

class QwtPlotRenderer;

namespace Vostra::Gui {

class PlotExporter;

class HistogramPlotsWidget
    : public QWidget,
      private PagedPlotHolder<Visualization::Dotplots::HistogramPlot, LibOrvidQt::Data::HistogramPage> {
    Q_OBJECT

public:
    using Holder = PagedPlotHolder<Visualization::Dotplots::HistogramPlot, LibOrvidQt::Data::HistogramPage>;
    using Holder::Cell;
    using Holder::PlotSets_t;
    using Holder::isCellHidden;
    using Holder::pageCount;
    using Holder::pages;
    using Holder::plot;
    using Holder::plots;
    using Holder::zoningWidget;

    // The data set is not owned; the image writers are registered with the exporter, when one
    // is given, under plot kind 2.
    HistogramPlotsWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter,
                         QWidget* parent = nullptr);
    ~HistogramPlotsWidget() override;

    // The image writers: one PNG per channel of the experiment, of the chambers, into
    // `directory` + "Histogram" (as "<prefix>_Channel<id + 1>.png") or `directory` +
    // "Histogram_All_Chambers" (as "<prefix>Channel<id + 1>.png"); they return that folder. An
    // older file of an image's name goes first; RuntimeError "Unable to write into <image>"
    // when an image is not written, the data set busy included. The shown histograms take the
    // chambers and keep their page.
    QString writeChamberImages(QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                               const QString& directory, const QString& file_prefix);
    QString writeAllChambersImages(QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                   const QString& directory, const QString& file_prefix);

public slots:
    // The zoning panel first, then each histogram.
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);
    // The histograms take the experiment's channels in turn; the pages stay.
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters) override;
    // The page operations of the navigation: a new page, a removed page (both audited before
    // they change anything; a refused entry is shown and changes nothing), another page shown.
    void handleNewPlotSet();
    void handlePlotSetRemoved(int set_index, int current_index);
    void handleSetToDisplay(int set_index, int previous_index);
    // An empty list keeps the pages held (with none held, one page of the histograms'
    // channels); entries without bounds get 0 to 65535 on both axes, and the list is stored
    // when any did, the experiment's modified state kept. Page 0 is shown.
    void loadNewPlotSets(PlotSets_t sets);

private:
    using Plot = Visualization::Dotplots::HistogramPlot;
    using Entry = LibOrvidQt::Data::HistogramPlotSet;

    LibOrvidQt::Data::PlotBounds viewOf(const Plot& plot) const override;
    void setView(Plot& plot, const LibOrvidQt::Data::PlotBounds& view) override;
    void keepScale(Entry& entry, Plot& plot) const override;
    void showScale(Plot& plot, const Entry& entry) override;
    boost::optional<LibOrvidQt::Data::PlotBounds> loadedBounds(const LibOrvidQt::AxisParameter* channel) const override;
    void storeInExperiment(const PlotSets_t& pages) override;
    void storeCompletedPages() override;
    void beforeAddingPage() override;

    QString writeImages(const QList<LibOrvid::Index>& chambers, const QString& directory, const QString& folder,
                        const QString& file_prefix, const QString& name_start, QwtPlotRenderer* renderer);

    // Hidden; renders the images.
    Plot* m_export_plot = nullptr;
};

} // namespace Vostra::Gui
