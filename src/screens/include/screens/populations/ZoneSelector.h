#pragma once
// The "Zones" box of the population editor: the zone table beside four viewers shown as tabs
// (the triplex rosace, three 2-D dot plots, the 3-D dot plot and the positivity selector).
// Zones picked in any of them are shown in all the others. In edition mode the rosace's and
// the positivity selector's picks, and the table's "Positive" and "Negative" check columns,
// set the edited population's zones, which zoneCheckedChanged reports; the 2-D plots only
// ever select.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"

#include <QGroupBox>
#include <QList>

class QItemSelection;
class QTabWidget;
class QTableView;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {
class DotplotTripletHolder;
class Dotplot3dWidget;
namespace Visualization {
class Rosace;
}
} // namespace Vostra::Gui

namespace Vostra::Gui::Populations {

class ZoneListDelegate;
class ZonesPosititySelector;

class ZoneSelector : public QGroupBox {
    Q_OBJECT

public:
    // The tabs, in order.
    enum Tab : int { RosaceTab = 0, DotplotTab = 1, Dotplot3dTab = 2, PositivityTab = 3 };

    // The data set is not owned.
    ZoneSelector(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent);

    // The zone codes of the rows selected in the zone table, in the order of the selection.
    LibOrvid::ZoneContainer_t selectedZones() const;
    bool isEditionMode() const { return m_edition_mode; }

    QTabWidget* tabs() const { return m_tabs; }
    QTableView* zoneTable() const { return m_table; }
    Visualization::Rosace* rosace() const { return m_rosace; }
    DotplotTripletHolder* triplet() const { return m_triplet; }
    Dotplot3dWidget* dotplot3d() const { return m_dotplot3d; }
    ZonesPosititySelector* positivitySelector() const { return m_positivity; }
    ZoneListDelegate* delegate() const { return m_delegate; }

signals:
    void zoneCheckedChanged(Vostra::LibOrvid::ZoneContainer_t positives, Vostra::LibOrvid::ZoneContainer_t negatives);
    // Whether the "Negative" column may now be toggled.
    void allowNegativeEdition(bool enable);

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    // The zones become the shown zones of every viewer, the table's selection and marks, and
    // the positive zones (none for an empty list).
    void selectZones(Vostra::LibOrvid::ZoneContainer_t zones);
    void onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters);
    void setEditionMode(bool on = true);
    // Gives the table the negative zones and shows its "Negative" column while `on`.
    void setNegativeZonesVisible(bool on, Vostra::LibOrvid::ZoneContainer_t negative_zones = LibOrvid::ZoneContainer_t());
    void setNegativeZonesEditionEnabled(bool on);
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);
    void updateCheckBoxList();

private:
    QWidget* createTabs();
    void setUpZoneTable();
    // The zones become the table's marks and selection, and with `set_positives` the positive
    // zones.
    void showZonesInList(const LibOrvid::ZoneContainer_t& zones, bool set_positives);
    // The selected rows become the marks and the zones every viewer shows.
    void onTableSelectionChanged();
    void displayInViewers(const LibOrvid::ZoneContainer_t& zones);
    // Tab 0 only for thresholds over the channels 0, 2 and 4, tab 3 only for thresholds.
    void onZoningModified();
    // Wide enough for every shown column to show its title and its widest cell.
    void fitZoneTableWidth();

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    QTabWidget* m_tabs = nullptr;
    Visualization::Rosace* m_rosace = nullptr;
    DotplotTripletHolder* m_triplet = nullptr;
    QTableView* m_table = nullptr;
    Dotplot3dWidget* m_dotplot3d = nullptr;
    ZonesPosititySelector* m_positivity = nullptr;
    ZoneListDelegate* m_delegate = nullptr;
    bool m_edition_mode = false;
};

} // namespace Vostra::Gui::Populations
