#pragma once
// The registry of the GUI classes' meta-objects: every GUI library lists the meta-objects of
// the classes it builds, so that one test can hold each of them to the meta-object contract
// (class name, superclass, signals, slots and invokable methods in order, properties, casts
// by name) that by-name calls and signature-text connections rely on.

#include <QMetaObject>

#include <vector>

namespace Vostra::Gui {

using MetaObjectList = std::vector<const QMetaObject*>;

// The classes of this library: the experiment name bar, the chamber lists and tables and the
// small shared widgets.
MetaObjectList guiMetaObjects();

} // namespace Vostra::Gui
