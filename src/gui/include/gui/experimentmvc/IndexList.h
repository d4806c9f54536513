#pragma once
// The list of sorted chamber indexes that the chamber lists and tables announce as their
// selection.

#include "liborvidqt/experimentmvc/SortedIndex.h"

#include <QList>

namespace Vostra::Gui {

using IndexList_t = QList<LibOrvidQt::ExperimentMvc::SortedIndex>;

} // namespace Vostra::Gui
