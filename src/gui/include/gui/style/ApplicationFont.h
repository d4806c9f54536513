#pragma once
// The font of every widget that no sheet gives another: the design's fonts (Verdana, Arial)
// are not on Linux, and the faces that stand in for them run wider, so the texts of the
// fixed-size columns and rings (the audit trail's 147-pixel time stamps, the login initials in
// their 30-pixel ring) would wrap or touch. DejaVu Sans Condensed at 10 pixels keeps them
// inside on every display (scripts/setup installs it).

#include <QFont>

namespace Vostra::Gui {

QFont applicationFont();

// Makes applicationFont() the font of the application; called once at start-up, after the
// QApplication exists and before any widget is built.
void installApplicationFont();

} // namespace Vostra::Gui
