#pragma once
// The page of the zoning panel shown under polygon zoning. The polygons are drawn on the 2-D
// dot plots; this page offers the buttons around them (remove the current polygons, apply or
// cancel the temporary zoning's pending changes), the switch for automatic population
// creation, and the population list.

#include <QWidget>

class QCheckBox;
class QPushButton;
class QTableView;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PolygonsWidget : public QWidget {
    Q_OBJECT

public:
    // The data set is not owned.
    PolygonsWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Whether the host lets the user edit: Remove follows it and permission 3; Apply and
    // Cancel are on exactly when both allow it and a change is pending.
    void setEditionEnabled(bool enabled);

signals:
    // Remove was clicked: the 2-D dot-plot screen removes its current polygons.
    void removeCurrent();

public slots:
    // Whether a newly drawn polygon gets a population of its own; follows the check box.
    bool isPopulationAutocreationActivated();

private:
    QPushButton* addButton(const QString& text);
    void onApplyClicked();
    void onCancelClicked();
    void onZoningModified();

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    bool m_population_autocreation = true;
    bool m_edition_enabled = true;
    QPushButton* m_remove;
    QPushButton* m_apply;
    QPushButton* m_cancel;
    QCheckBox* m_autocreation;
    QTableView* m_population_list;
};

} // namespace Vostra::Gui
