#pragma once
// The central screen's open, replaced at link time by a recorder: the start-up tests see
// which files start-up opens, and when, without a background task.

#include <QStringList>

namespace Vostra::Gui::OpenRecorder {

// "open <path>" per open, and whatever the test appends itself ("loop" when its event loop ran).
QStringList& events();

} // namespace Vostra::Gui::OpenRecorder
