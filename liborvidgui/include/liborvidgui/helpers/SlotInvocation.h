#pragma once
// Screens forward work to their pages by slot name; a page without that slot is skipped.

class QObject;

namespace Vostra::LibOrvidGui {

// Whether `object` (false when null) has a slot of this signature, e.g. "onReset()".
bool hasSlot(QObject* object, const char* signature);

// Calls `method` (a slot name, e.g. "onReset") without arguments when the object has a slot
// of `signature`; otherwise does nothing.
void invokeIfSlotExists(QObject* object, const char* method, const char* signature);

} // namespace Vostra::LibOrvidGui
