/*
 * Keeps one process-wide rectangle, null until a caller assigns it through the reference.
 */
#include "liborvidgui/BackgroundRect.h"

namespace Vostra::LibOrvidGui {

QRect& backgroundRect()
{
    static QRect rect;
    return rect;
}

} // namespace Vostra::LibOrvidGui
