#include "liborvidqt/GuiSettings.h"

namespace Vostra::LibOrvidQt {

const GuiSettings& GuiSettings::instance()
{
    static const GuiSettings settings;
    return settings;
}

} // namespace Vostra::LibOrvidQt
