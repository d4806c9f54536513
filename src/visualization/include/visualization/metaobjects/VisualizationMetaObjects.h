#pragma once
// The meta-objects of the plots and chamber views, for the meta-object registry
// (gui/metaobjects/MetaObjectList.h).

#include "gui/metaobjects/MetaObjectList.h"

namespace Vostra::Gui {

MetaObjectList visualizationMetaObjects();

} // namespace Vostra::Gui
