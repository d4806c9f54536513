#pragma once
// The "1D dot plot" page of the analysis screen: three 1-D dot plots (one channel each on a
// droplet index) beside the zoning panel, kept in pages that every zoom, channel or page change
// stores back in the experiment's 1-D plot sets, and the writers of the 1-D images of the plot
// export: one image per channel, per chamber and for all chambers together.
//
// Page numbers from the page navigation are 1-based, page indexes here 0-based. An entry that
// names a channel the experiment lacks hides its cell's plot while its page is shown.

#include "screens/dotplots/PagedPlotHolder.h"

#include "visualization/dotplots/Dotplot1d.h"

#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/population/Population.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <boost/optional.hpp>

class QwtPlotRenderer;

namespace Vostra::Gui {

class PlotExporter;

class Dotplot1dWidget
    : public QWidget,
      private PagedPlotHolder<Visualization::Dotplots::Dotplot1d, LibOrvidQt::Data::Dotplot1DPage> {
    Q_OBJECT

public:
    using Holder = PagedPlotHolder<Visualization::Dotplots::Dotplot1d, LibOrvidQt::Data::Dotplot1DPage>;
    using Holder::Cell;
    using Holder::PlotSets_t;
    using Holder::isCellHidden;
    using Holder::pageCount;
    using Holder::pages;
    using Holder::plot;
    using Holder::plots;
    using Holder::showPage;
    using Holder::storeCurrentPage;
    using Holder::zoningWidget;

    // The data set is not owned; the image writers are registered with the exporter, when one
    // is given, under plot kind 1.
    Dotplot1dWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter, QWidget* parent = nullptr);
    ~Dotplot1dWidget() override;

    // The image writers: one PNG per channel of the experiment, drawn like the top-left plot for
    // the chambers, into `directory` + "Dotplot1D" (as "<prefix>_Channel<id + 1>.png") or
    // `directory` + "Dotplot1D_All_Chambers" (as "<prefix>Channel<id + 1>.png"); they return
    // that folder. RuntimeError when an image is not written. The shown plots take the chambers
    // and keep their page.
    QString writeChamberImages(QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                               const QString& directory, const QString& file_prefix);
    QString writeAllChambersImages(QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                   const QString& directory, const QString& file_prefix);

signals:
    void heavyProcessingStarted();
    void heavyProcessingFinished();

public slots:
    // The zoning panel first, then each plot.
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);
    // The plots take the experiment's channels in turn.
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters) override;
    // The page operations of the navigation: a new page (audited), a removed page (audited and
    // stored at once), another page shown.
    void handleNewPlotSet();
    void handlePlotSetRemoved(int set_index, int current_index);
    void handleSetToDisplay(int set_index, int previous_index);
    // An empty list keeps the pages held (with none held, one page of the plots' channels);
    // entries without bounds get x 0 to 65535 and y from their channel's range, and the list is
    // stored when any did. Page 0 is shown.
    void loadNewPlotSets(PlotSets_t sets);

private:
    LibOrvidQt::Data::PlotBounds viewOf(const Visualization::Dotplots::Dotplot1d& plot) const override;
    void setView(Visualization::Dotplots::Dotplot1d& plot, const LibOrvidQt::Data::PlotBounds& view) override;
    boost::optional<LibOrvidQt::Data::PlotBounds> loadedBounds(const LibOrvidQt::AxisParameter* channel) const override;
    void storeInExperiment(const PlotSets_t& pages) override;

    void colourByPopulation(boost::optional<LibOrvidQt::Population::Index> population);
    QString writeImages(const QList<LibOrvid::Index>& chambers, const QString& directory, const QString& folder,
                        const QString& file_prefix, const QString& name_start, QwtPlotRenderer* renderer);

    // Hidden; renders the images.
    Visualization::Dotplots::Dotplot1d* m_export_plot = nullptr;
};

} // namespace Vostra::Gui
