#pragma once
// The "Population Editor" page of the analysis screen: the zone selector beside the
// "Populations" box, where the user creates, edits and removes the experiment's populations.
// Browsing, the table's current population is shown in the zone selector; between EDIT and
// APPLY or CANCEL, the zones picked in the zone selector, the name, the colour and the
// specific negatives go into a working copy, which APPLY stores. Every change is recorded in
// the audit trail before it is made, and a refused entry changes nothing.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"
#include "liborvidqt/population/Population.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QShowEvent;
class QStackedLayout;
class QTableView;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}
namespace Vostra::OrvidGui::Vexor {
class ColorEditor;
}

namespace Vostra::Gui::Populations {

class ZoneSelector;

class PopulationEditor : public QWidget {
    Q_OBJECT

public:
    // The data set is not owned.
    explicit PopulationEditor(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Whether the user may add, remove and edit populations; the host passes whether the user
    // may analyse the experiment. The buttons also need permission 3 themselves.
    void setEditionEnabled(bool enabled);
    bool isEditionEnabled() const { return m_edition_enabled; }

    bool isEditing() const { return m_editing; }
    // The table row of the current population, -1 when none.
    int currentIndex() const { return m_current_index; }
    // The working copy of the population being edited.
    const LibOrvidQt::Population::Population& editedPopulation() const { return m_edited; }
    ZoneSelector* zoneSelector() const { return m_zone_selector; }

    // What the last call of each slot received (and passed on to the zone selector).
    const QList<LibOrvid::Index>& chamberSelection() const { return m_chambers; }
    const QList<LibOrvidQt::AxisParameter>& axisParameters() const { return m_axes; }
    const QList<LibOrvidQt::AxisParameter>& channelConfiguration() const { return m_channels; }

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createPopulationsBox();
    QWidget* createEditArea();
    QWidget* createEditionPanel();
    QWidget* createNegativesSection();

    void onCurrentPopulationChanged(const QModelIndex& current);
    void onZoneCheckedChanged(const LibOrvid::ZoneContainer_t& positives, const LibOrvid::ZoneContainer_t& negatives);
    void onAddPopulationClicked();
    void onRemovePopulationClicked();
    void onEditClicked();
    void onApplyClicked();
    void onCancelClicked();
    void onEditNegativesClicked();
    void onRestoreDefaultClicked();
    void onExampleClicked();

    // Keeps the current index on the current population when rows come and go elsewhere (a
    // zoning applied removes the populations that lost their zones, an open replaces them all);
    // an edited population that goes ends the edition.
    void followPopulationRows();
    void followCurrentRow();
    // Back to browsing, the zone selector out of edition mode; nothing is stored.
    void leaveEdition();
    // The stored population in the zone selector: its zones, and its negative zones when it has
    // specific ones.
    void showStoredPopulation();
    // Whether a population is current (0 <= current index < population count).
    bool hasCurrentPopulation() const;
    LibOrvidQt::Population::Index currentPopulation() const;
    // Whether the current population may take `name`: no other population has it.
    bool isNameFree(const QString& name) const;
    // Browsing or editing: the edit area's page, the table's selection mode and the box's rows.
    void showState(bool editing);
    void updateAddRemoveButtons();
    void updateEditButton();
    bool mayEdit() const;

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    ZoneSelector* m_zone_selector = nullptr;
    QTableView* m_population_table = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_edit = nullptr;
    QStackedLayout* m_edit_area = nullptr;
    OrvidGui::Vexor::ColorEditor* m_color_editor = nullptr;
    QLineEdit* m_name_field = nullptr;
    QGridLayout* m_box_grid = nullptr;
    bool m_edition_enabled = true;
    bool m_editing = false;
    int m_current_index = -1;
    LibOrvidQt::Population::Population m_edited;
    QList<LibOrvid::Index> m_chambers;
    QList<LibOrvidQt::AxisParameter> m_axes;
    QList<LibOrvidQt::AxisParameter> m_channels;
};

} // namespace Vostra::Gui::Populations
