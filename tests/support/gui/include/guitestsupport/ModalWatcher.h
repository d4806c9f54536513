#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace Vostra::TestSupport {

// Runs `action` once, from the event loop, on the next modal widget that opens above the
// one active now (pop-ups block their caller in exec(), so a test acts on them this way).
// When none opens within `timeoutMs`, `onTimeout` runs instead; without one the test program
// ends with a message rather than hang in exec().
void whenModalOpens(std::function<void(QWidget* modal)> action, int timeoutMs = 5000,
                    std::function<void()> onTimeout = {});

// Runs `action` and closes the pop-up it opens; the texts of that pop-up's labels, empty when
// none opened within `timeoutMs`.
QStringList labelTextsOfPopUpDuring(const std::function<void()>& action, int timeoutMs = 1000);

// Processes events until `condition` holds or `timeoutMs` passed; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

} // namespace Vostra::TestSupport
