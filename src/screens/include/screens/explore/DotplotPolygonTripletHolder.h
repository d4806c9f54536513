#pragma once
// The three 2-D dot plots beside the explore screen's chamber image, on which the user also
// draws one free polygon: at most one polygon exists across the three plots, zones stay
// selected in one plot at a time, and the plots' polygon signals are the holder's.

#include "screens/explore/DotplotTripletHolder.h"

#include "liborvidqt/population/PopulationSelection.h"
#include "visualization/dotplots/Dotplot2dWithZonesAndPolygon.h"

namespace Vostra::Gui {

class DotplotPolygonTripletHolder : public DotplotTripletHolder {
    Q_OBJECT

public:
    // The plots stacked in one column once built.
    explicit DotplotPolygonTripletHolder(QWidget* parent);
    ~DotplotPolygonTripletHolder() override;

    // A polygon plot, 500 pixels wide, wired to the holder and to the other plots.
    Visualization::Dotplots::Dotplot2dWithZonesAndPolygon* createPlot(LibOrvidQt::Data::ExperimentDataSet* data_set,
                                                                      std::size_t x_channel,
                                                                      std::size_t y_channel) override;

signals:
    void updatePolygonVertices(LibOrvidQt::PopulationSelection);
    void polygonRemoved();
    void cancelOtherActions();

public slots:
    // Every plot unselects its zones and drops its polygon.
    void unselectZones();
    // Every plot ends the polygon being drawn, if any.
    void cancelPolygonCreation();

private:
    std::vector<Visualization::Dotplots::Dotplot2dWithZonesAndPolygon*> polygonPlots() const;
    // Every other plot drops its polygon, unselects its zones and replots.
    void removePolygonsFromOtherPlots(const QObject* plot);
    // The pick is the holder's, and only that plot keeps a selection.
    void onPlotZonesChanged(const QObject* plot, const LibOrvid::ZoneContainer_t& zones, std::size_t x_channel,
                            std::size_t y_channel);
};

} // namespace Vostra::Gui
