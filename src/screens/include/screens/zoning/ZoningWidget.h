#pragma once
// The zoning panel beside the plots of the analysis stage: the plot-page navigation, the choice
// of the zoning strategy (thresholds or polygons) and of its scope (common for all chambers or
// per chamber), and, on a stacked page, the threshold or the polygon panel matching the
// experiment's temporary zoning. It relays its children's signals to its host and forwards
// the host's calls to them.
//
// A strategy switch erases every population; towards thresholds it computes default thresholds
// and one population per channel. The controls always show the temporary zoning, set with
// their signals blocked, so that a zoning change never re-enters the handlers.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/population/Population.h"

#include <QList>
#include <QWidget>

#include <boost/optional.hpp>

class QComboBox;
class QStackedLayout;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PlotNavigationWidget;
class PolygonsWidget;
class ThresholdsWidget;

class ZoningWidget : public QWidget {
    Q_OBJECT

public:
    // The data set is not owned; the colour mode is the threshold panel's first one.
    ZoningWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, LibOrvidQt::ColorMode initial_color_mode,
                 QWidget* parent = nullptr);

    // The strategy and scope boxes and both panels' edition buttons; the host passes whether
    // the user may analyse the experiment.
    void setEditionEnabled(bool enabled);
    // Whether a polygon newly drawn on a 2-D plot gets a population of its own.
    bool isPopulationAutocreationActivated();
    // The page the navigation shows (1-based).
    int currentPlotPage() const;

signals:
    void colorModeChanged(LibOrvidQt::ColorMode new_mode);
    void populationSelectionChanged(boost::optional<LibOrvidQt::Population::Index> pop);
    // After a strategy switch that succeeded.
    void zoningSwitched();
    void removeCurrentPolygons();
    // Around a strategy switch, and relayed from the threshold panel.
    void heavyProcessingStarted();
    void heavyProcessingFinished();
    // Relayed from the navigation.
    void setToDisplayChanged(int set_index, int previous_index);
    void addSet();
    void removeCurrentSet(int removed_index, int current_index);
    // Kept for the hosts that connect them; the full navigation offers no such buttons.
    void saveSetInExperiment();
    void exportSetAsFile();

public slots:
    void updateRosaceImageOneChannel(size_t channel);
    void updateRosaceImage(size_t first_channel, size_t second_channel);
    void resetRosaceImage();
    void enableFullColorMode(bool is_enabled);
    void enableSimplexColorMode(bool is_enabled);
    void enableDuplexColorMode(bool is_enabled);
    void enablePopulationColorMode(bool is_enabled);
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    void updateWidgetsVisbility();
    void setColorMode(LibOrvidQt::ColorMode new_mode);
    LibOrvidQt::ColorMode getCurrentColorMode();
    // The host's page count and current page (1-based).
    void numberOfPlotPagesChanged(int total, int current_index);

private:
    void layOut();
    void onZoningStrategyChanged(int index);
    void onZoningScopeChanged(int index);
    // Removes every population, then switches the current zoning's strategy.
    void switchStrategy();
    void switchToPolygons();
    void switchToThresholds();
    void updateZoningControls();
    void showZoningPanel();
    // The box back on the item it showed before the user's choice, without a signal.
    static void restoreIndex(QComboBox* box, int chosen);

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    PlotNavigationWidget* m_navigation;
    QComboBox* m_strategy;
    QComboBox* m_scope;
    ThresholdsWidget* m_thresholds;
    PolygonsWidget* m_polygons;
    QStackedLayout* m_stack;
};

} // namespace Vostra::Gui
