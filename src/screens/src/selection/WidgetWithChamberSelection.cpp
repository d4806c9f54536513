#include "screens/selection/WidgetWithChamberSelection.h"

namespace Vostra::Gui {

void WidgetWithChamberSelection::setChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes)
{
    applyChamberSelection(indexes);
}

void WidgetWithChamberSelection::selectChamber(LibOrvidQt::ExperimentMvc::SortedIndex chamber_index)
{
    applyChamberSelection({chamber_index});
}

// The header itself is built with the experiment tables; nothing to refresh yet.
void WidgetWithChamberSelectionWithHeader::updateValues() {}

} // namespace Vostra::Gui
