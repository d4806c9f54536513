/*
 * Joins the meta-object lists of the GUI libraries into one, in the order gui, screens,
 * visualization, shell, and keeps duplicates, which the table test then reports.
 */
#include "RegisteredClasses.h"

#include "screens/metaobjects/ScreensMetaObjects.h"
#include "shell/metaobjects/ShellMetaObjects.h"
#include "visualization/metaobjects/VisualizationMetaObjects.h"

namespace Vostra::Gui::MetaObjectContract {

MetaObjectList registeredMetaObjects()
{
    MetaObjectList all;
    for (const auto& library : {guiMetaObjects(), screensMetaObjects(), visualizationMetaObjects(), shellMetaObjects()}) {
        all.insert(all.end(), library.begin(), library.end());
    }
    return all;
}

} // namespace Vostra::Gui::MetaObjectContract
