#pragma once
// A trace of the calls that the central screen makes into its stage screens, so that the
// tests see the order of the calls. The linker routes those calls (and only those listed in
// this folder's build file) through recording wrappers that then run the screens' own bodies.

#include "liborvidqt/experimentmvc/SortedIndex.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace Vostra::Gui::TestTrace {

// "<Class>::<operation>" per call, in call order.
QStringList& calls();
// Each page that received a chamber selection through its slot, with the rows.
QList<std::pair<const QWidget*, QList<LibOrvidQt::ExperimentMvc::SortedIndex>>>& selections();

inline void clear()
{
    calls().clear();
    selections().clear();
}

} // namespace Vostra::Gui::TestTrace
