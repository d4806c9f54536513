#pragma once
// Stand-ins for the central screen's experiment tasks in the main window's tests: the linker
// routes the main window's calls to opening, adding, saving and loading a compensation
// (listed in the tests' build file) to these recorders, so that no background task starts.

#include <QString>
#include <QStringList>

#include <functional>

namespace Vostra::Gui::CentralScreenStandIn {

// "doOpenExperiment <path>", "saveExperiment <true|false>", "loadCompensation <name>", ...
QStringList& calls();
// Runs in place of the synchronous and the background save; nothing by default.
std::function<void(bool asynch)>& onSave();

inline void reset()
{
    calls().clear();
    onSave() = {};
}

} // namespace Vostra::Gui::CentralScreenStandIn
