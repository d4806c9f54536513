#pragma once
// The meta-objects of the shell's classes, for the meta-object registry
// (gui/metaobjects/MetaObjectList.h).

#include "gui/metaobjects/MetaObjectList.h"

namespace Vostra::Gui {

MetaObjectList shellMetaObjects();

} // namespace Vostra::Gui
