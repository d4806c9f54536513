/*
 * Records calls into the screens by way of the GNU linker's --wrap option. For a wrapped symbol,
 * calls from other object files go to the __wrap_ function, which notes the call and then goes on
 * to the original under its __real_ name. The screens therefore behave as usual while the lists
 * grow. The tests empty the lists before a step and read them after it.
 */
#include "ScreenCallTrace.h"

#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidqt/dataset/AxisParameter.h"

namespace Vostra::Gui::TestTrace {

// Created on first use, so a wrapper that runs early already finds a list. It is returned by
// reference because wrappers, tests and clear() must share the same one.
QStringList& calls()
{
    static QStringList trace;
    return trace;
}

// Holds page pointers without owning them, next to a copy of the rows. Entries outlive the pages
// of a finished test, so clear the list before comparing pointers.
QList<std::pair<const QWidget*, QList<LibOrvidQt::ExperimentMvc::SortedIndex>>>& selections()
{
    static QList<std::pair<const QWidget*, QList<LibOrvidQt::ExperimentMvc::SortedIndex>>> trace;
    return trace;
}

} // namespace Vostra::Gui::TestTrace

// The wrappers carry the linker names of the member functions they stand for (the object is
// the first argument; a class-type argument passed by value arrives by address). Each records
// the call and runs the real body.
using Axes = QList<Vostra::LibOrvidQt::AxisParameter>;
using Rows = QList<Vostra::LibOrvidQt::ExperimentMvc::SortedIndex>;

// C linkage keeps the compiler from mangling the pasted names a second time. The symbol must match
// the mangled name exactly, so a renamed class or a changed signature needs a new symbol here and
// in the linker options. The call is noted before the real body runs, so calls nested in that body
// come later in the trace.
#define VEXOR_TRACE_NO_ARGUMENT(symbol, name)                                                                         \
    extern "C" void __real_##symbol(void* self);                                                                      \
    extern "C" void __wrap_##symbol(void* self)                                                                       \
    {                                                                                                                 \
        Vostra::Gui::TestTrace::calls().append(QStringLiteral(name));                                                 \
        __real_##symbol(self);                                                                                        \
    }

// QList has a non-trivial copy constructor and destructor, which is why the ABI passes the
// caller's temporary by address. The wrapper hands on that same address, so no copy is made and
// the caller remains the one to destroy it.
#define VEXOR_TRACE_AXES(symbol, name)                                                                                \
    extern "C" void __real_##symbol(void* self, Axes* parameters);                                                    \
    extern "C" void __wrap_##symbol(void* self, Axes* parameters)                                                     \
    {                                                                                                                 \
        Vostra::Gui::TestTrace::calls().append(QStringLiteral(name));                                                 \
        __real_##symbol(self, parameters);                                                                            \
    }

// NOLINTBEGIN: the names are the linker's.
VEXOR_TRACE_NO_ARGUMENT(_ZN6Vostra3Gui14EditDataWidget16checkPermissionsEv, "EditDataWidget::checkPermissions")
VEXOR_TRACE_NO_ARGUMENT(_ZN6Vostra3Gui18CompensationWidget16checkPermissionsEv, "CompensationWidget::checkPermissions")
VEXOR_TRACE_NO_ARGUMENT(_ZN6Vostra3Gui17AnalyseDataWidget16checkPermissionsEv, "AnalyseDataWidget::checkPermissions")
VEXOR_TRACE_NO_ARGUMENT(_ZN6Vostra3Gui13ExploreWidget16checkPermissionsEv, "ExploreWidget::checkPermissions")
VEXOR_TRACE_NO_ARGUMENT(_ZN6Vostra3Gui26ViewResultsTableWithHeader16checkPermissionsEv,
                        "ViewResultsTableWithHeader::checkPermissions")
VEXOR_TRACE_NO_ARGUMENT(_ZN6Vostra3Gui10ExportTabs16checkPermissionsEv, "ExportTabs::checkPermissions")
VEXOR_TRACE_NO_ARGUMENT(_ZN6Vostra3Gui8QCWidget16checkPermissionsEv, "QCWidget::checkPermissions")
VEXOR_TRACE_NO_ARGUMENT(_ZN6Vostra3Gui8QCWidget14updateChannelsEv, "QCWidget::updateChannels")
VEXOR_TRACE_AXES(_ZN6Vostra3Gui17AnalyseDataWidget13onAxisUpdatedE5QListINS_10LibOrvidQt13AxisParameterEE,
                 "AnalyseDataWidget::onAxisUpdated")
VEXOR_TRACE_AXES(_ZN6Vostra3Gui13ExploreWidget13onAxisUpdatedE5QListINS_10LibOrvidQt13AxisParameterEE,
                 "ExploreWidget::onAxisUpdated")
VEXOR_TRACE_AXES(_ZN6Vostra3Gui17ViewResultsGraphs13onAxisUpdatedE5QListINS_10LibOrvidQt13AxisParameterEE,
                 "ViewResultsGraphs::onAxisUpdated")
VEXOR_TRACE_AXES(_ZN6Vostra3Gui18CompensationWidget13onAxisUpdatedE5QListINS_10LibOrvidQt13AxisParameterEE,
                 "CompensationWidget::onAxisUpdated")

extern "C" void
__real__ZN6Vostra3Gui26WidgetWithChamberSelection19setChamberSelectionERK5QListINS_10LibOrvidQt13ExperimentMvc11SortedIndexEE(
    Vostra::Gui::WidgetWithChamberSelection* self, const Rows& indexes);
// Written out because it stores its arguments. The method belongs to the base class, so one
// wrapper serves the pages that inherit it, and self tells them apart. With the real type instead
// of void*, the compiler converts self correctly to the QWidget pointer that is stored.
extern "C" void
__wrap__ZN6Vostra3Gui26WidgetWithChamberSelection19setChamberSelectionERK5QListINS_10LibOrvidQt13ExperimentMvc11SortedIndexEE(
    Vostra::Gui::WidgetWithChamberSelection* self, const Rows& indexes)
{
    Vostra::Gui::TestTrace::selections().append({self, indexes});
    __real__ZN6Vostra3Gui26WidgetWithChamberSelection19setChamberSelectionERK5QListINS_10LibOrvidQt13ExperimentMvc11SortedIndexEE(
        self, indexes);
}
// NOLINTEND
