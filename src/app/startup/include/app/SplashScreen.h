#pragma once
// The splash screen shown from the application object's creation until the main window
// replaces it: the splash picture with the application's name, the system line and the logo.

#include <QPixmap>

#include <memory>

class QSplashScreen;

namespace Vostra::Gui {

// The finished picture: the splash picture fitted in 1024 x 768, the display name and
// "for the orvid® system" centred below its middle, the logo near its bottom.
QPixmap composeSplashPicture();

// A frameless splash screen of that picture, shown.
std::unique_ptr<QSplashScreen> showSplashScreen();

} // namespace Vostra::Gui
