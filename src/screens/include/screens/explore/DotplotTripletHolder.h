#pragma once
// Three 2-D dot plots of the experiment, each over its own pair of channels, that act as one
// viewer: zones picked in any plot are reported with one signal, and the chamber selection,
// the axes, the colour mode, the shown zones and the channel configuration given to the
// holder reach all three.

#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"
#include "liborvidqt/data/vocabulary/Index.h"

#include <QList>
#include <QWidget>

#include <cstddef>
#include <vector>

class QGridLayout;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

namespace Visualization::Dotplots {
class Dotplot2dWithZones;
}

class DotplotTripletHolder : public QWidget {
    Q_OBJECT

public:
    // `layout_flag` 0 stacks the plots in one column; any other value places them two per
    // column. No plot exists until buildPlots.
    DotplotTripletHolder(QWidget* parent, int layout_flag);
    ~DotplotTripletHolder() override;

    // Creates the plots over the data set (not owned, outliving the holder), places them and
    // gives them the four-colour mode. Called once, right after construction.
    void buildPlots(LibOrvidQt::Data::ExperimentDataSet* data_set);

    // Appends the plots of the channel pairs (0, 1), (0, 2) and (2, 1), in this order.
    virtual void createPlots(LibOrvidQt::Data::ExperimentDataSet* data_set);
    // A new plot, 500 pixels wide, whose zone picks are the holder's.
    virtual Visualization::Dotplots::Dotplot2dWithZones* createPlot(LibOrvidQt::Data::ExperimentDataSet* data_set,
                                                                    std::size_t x_channel, std::size_t y_channel);
    // The plots in creation order.
    virtual std::vector<Visualization::Dotplots::Dotplot2dWithZones*> plots() const;

signals:
    void zonesChanged(LibOrvid::ZoneContainer_t zones, std::size_t x_channel, std::size_t y_channel);

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    void onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters);
    void forceRedraw();
    void onColorModeChanged(LibOrvidQt::ColorMode mode);
    // The given zones become every plot's selected zones (none for an empty list).
    void display(LibOrvid::ZoneContainer_t zones);
    // Pairs the channels of the parameters for the three plots; with fewer than three the
    // pairs stay, and a plot whose channels the parameters lack is hidden.
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);

protected:
    // Appends a plot that createPlots made.
    void addPlot(Visualization::Dotplots::Dotplot2dWithZones* plot);

private:
    void placePlots();

    std::vector<Visualization::Dotplots::Dotplot2dWithZones*> m_plots;
    QGridLayout* m_layout;
    int m_layout_flag;
};

} // namespace Vostra::Gui
