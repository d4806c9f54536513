#pragma once
// The base of every stage screen that follows the shared chamber selection: one entry point,
// reached by slot name, through which the shell hands the screen a list of chamber rows.

#include "liborvidqt/experimentmvc/SortedIndex.h"

#include <QList>
#include <QWidget>

namespace Vostra::Gui {

class WidgetWithChamberSelection : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

public slots:
    void setChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes);
    // Selects that row alone.
    void selectChamber(LibOrvidQt::ExperimentMvc::SortedIndex chamber_index);

protected:
    // Shows the rows as selected in the screen's own views.
    virtual void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) = 0;
};

// The base of the screens with the experiment header above their table.
class WidgetWithChamberSelectionWithHeader : public WidgetWithChamberSelection {
    Q_OBJECT

public:
    using WidgetWithChamberSelection::WidgetWithChamberSelection;

public slots:
    // Refreshes the header's widgets from the experiment.
    void updateValues();
};

} // namespace Vostra::Gui
