#pragma once
// Every GUI class registered so far, gathered from the registries of the GUI libraries.

#include "gui/metaobjects/MetaObjectList.h"

namespace Vostra::Gui::MetaObjectContract {

MetaObjectList registeredMetaObjects();

} // namespace Vostra::Gui::MetaObjectContract
