#pragma once
// The program's own types in Qt's meta-type system, registered once at start-up before the
// application object exists: a queued or blocking queued call copies its arguments through
// the meta-type system, which must know each type under the exact name the call spells.

namespace Vostra::Gui {

// Registers the start-up names ("Image", "LibOrvid::RoundedThresholdContainer_t",
// "OrvidQt::AxisParameter", "LibOrvid::Index", ...,
// "QList<Vostra::LibOrvid::Index>"), each an alias of its type's declared meta-type, and then
// the other spellings that the signal and slot signatures use ("LibOrvidQt::AxisParameter",
// "QList<LibOrvidQt::ExperimentMvc::SortedIndex>", "size_t", ...), all but the short
// "QList<LibOrvid::Index>", which by-name calls keep apart from the qualified spelling. The
// container types also
// get Qt's converters to its iterable views. Calling it again changes nothing.
void registerMetaTypes();

} // namespace Vostra::Gui
