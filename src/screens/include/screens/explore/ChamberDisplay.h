#pragma once
// The chamber image panel of the explore screen: a large chamber image with the droplets of
// the selected population or zones, above a strip of controls for the colour mode and the
// population opacity, the channel shown, the image contrast and droplet exclusion.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/population/PopulationSelection.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

namespace Visualization::ChamberWidgets {
class ChamberWithPopulationWidget;
}

class ColorModeWidget;

class ChamberDisplay : public QWidget {
    Q_OBJECT

public:
    // The data set is not owned and must outlive the panel.
    ChamberDisplay(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Enables or disables "Exclude", "Restore" and "Select for exclusion"; "Cancel" stays
    // enabled, and right clicks still draw pending polygons.
    void setExclusionEnabled(bool enabled);

    Visualization::ChamberWidgets::ChamberWithPopulationWidget* chamberView() const { return m_chamber_view; }

signals:
    // The colour mode chosen in the panel, emitted before the chamber view takes it.
    void changeColorMode(LibOrvidQt::ColorMode);
    // Relayed from the chamber view after apply, cancel and restore.
    void exclusionChanged();
    // Relayed from the chamber view on every mouse press.
    void clicked();

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    void onPopulationSelected(LibOrvidQt::PopulationSelection populations);
    void onClearPopulationSelection();
    void updatePopulations();
    void onExclusionChanged();
    // Ends an exclusion polygon being drawn without creating it; nothing otherwise.
    void cancelPolygonCreation();
    // Offers the eight-colour mode only on the channels 0, 2 and 4 exactly.
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* createColorModeBox();
    QWidget* createChannelBox();
    QWidget* createContrastButtons();
    QWidget* createExclusionBox();
    void rebuildChannelSelector();

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    Visualization::ChamberWidgets::ChamberWithPopulationWidget* m_chamber_view;
    QVBoxLayout* m_channel_box_layout = nullptr;
    ColorModeWidget* m_color_mode_widget = nullptr;
    QPushButton* m_exclude_button = nullptr;
    QPushButton* m_restore_button = nullptr;
    QPushButton* m_exclude_population_button = nullptr;
};

} // namespace Vostra::Gui
