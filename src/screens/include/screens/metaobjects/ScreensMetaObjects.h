#pragma once
// The meta-objects of the stage screens and the pieces they share, for the meta-object
// registry (gui/metaobjects/MetaObjectList.h).

#include "gui/metaobjects/MetaObjectList.h"

namespace Vostra::Gui {

MetaObjectList screensMetaObjects();

} // namespace Vostra::Gui
