/*
 * Pictures the waiting widget in its animated and still forms, after setting the shared background
 * rectangle.
 */
#include "GalleryAreas.h"

#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/waiting/WaitingWidget.h"

#include <QMovie>

namespace Vostra::WidgetGallery {

using namespace LibOrvidGui;

void addWaiting(Gallery& gallery)
{
    backgroundRect() = QRect(0, 0, 800, 600);
    WaitingWidget animated(nullptr, false);
    // Frames count from zero, so this is the fourth; the jump avoids starting the picture from the
    // first frame.
    animated.movie()->jumpToFrame(3);
    gallery.save(&animated, QStringLiteral("waiting_animated"));
    WaitingWidget still(nullptr, true);
    gallery.save(&still, QStringLiteral("waiting_still"));
}

} // namespace Vostra::WidgetGallery
