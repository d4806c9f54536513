/*
 * Supplies one shared GuiSettings object, created on the first call.
 */
#include "liborvidqt/GuiSettings.h"

namespace Vostra::LibOrvidQt {

GuiSettings& GuiSettings::instance()
{
    static GuiSettings settings;
    return settings;
}

} // namespace Vostra::LibOrvidQt
