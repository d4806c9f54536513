#pragma once
// The "Histogram" page of the analysis screen: three fluorescence histograms beside the zoning
// panel, kept in pages whose channels, views and count scales every page change stores back in
// the experiment's histogram plot sets, and the writers of the histogram images of the plot
// export: one image per channel, per chamber and for all chambers together.
//
// Page numbers from the page navigation are 1-based, page indexes here 0-based. An entry that
// names a channel the experiment lacks hides its cell's histogram while its page is shown.

#include "screens/dotplots/MultipleDotplotHolder.h"

#include "visualization/dotplots/HistogramPlot.h"

#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

class QwtPlotRenderer;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PlotExporter;

class HistogramPlotsWidget : public QWidget,
                             private MultipleDotplotHolder<Visualization::Dotplots::HistogramPlot> {
    Q_OBJECT

public:
    using Holder = MultipleDotplotHolder<Visualization::Dotplots::HistogramPlot>;
    using PlotSets_t = std::vector<LibOrvidQt::Data::HistogramPage>;
    using Holder::Cell;
    using Holder::plot;
    using Holder::plots;
    using Holder::isCellHidden;
    using Holder::zoningWidget;

    // The data set is not owned; the image writers are registered with the exporter, when one
    // is given, under plot kind 2.
    HistogramPlotsWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter,
                         QWidget* parent = nullptr);
    ~HistogramPlotsWidget() override;

    const PlotSets_t& pages() const { return m_pages; }
    int pageCount() const;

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
    void setupPlotExporter(PlotExporter* exporter);
    // Shows page `index` (0-based, within the pages): each histogram takes its entry's bounds,
    // channel and count scale.
    void displayPlotSet(int index);
    // Keeps the histograms' state in the page the navigation shows and stores the pages in the
    // experiment; nothing while the navigation shows no held page.
    void storeCurrentPlotSet();
    LibOrvidQt::Data::HistogramPage pageOfPlotChannels() const;
    LibOrvidQt::Data::HistogramPage newPage() const;
    // A refused list is logged; the experiment keeps the sets it had.
    void storePagesInExperiment();
    // The page audit entry; a refusal shows the error pop-up, brings the navigation back to the
    // pages held and returns false.
    bool auditPageChange(const std::wstring& action, int page, int total);
    QString writeImages(const QList<LibOrvid::Index>& chambers, const QString& directory, const QString& folder,
                        const QString& file_prefix, const QString& name_start, QwtPlotRenderer* renderer);

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    PlotSets_t m_pages;
    std::size_t m_shown = 0;
    // Hidden; renders the images.
    Visualization::Dotplots::HistogramPlot* m_export_plot = nullptr;
};

} // namespace Vostra::Gui
