#pragma once

#include <QRect>

namespace Vostra::LibOrvidGui {

// The rectangle that every pop-up and the waiting overlay cover: the main window's frame in
// global coordinates, written by the main window on every move and resize. A null rectangle
// until the main window first writes it. GUI thread only.
QRect& backgroundRect();

} // namespace Vostra::LibOrvidGui
