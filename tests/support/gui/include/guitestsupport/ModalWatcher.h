#pragma once

#include <functional>

class QWidget;

namespace Vostra::TestSupport {

// Runs `action` once, from the event loop, on the next modal widget that opens above the
// one active now (pop-ups block their caller in exec(), so a test acts on them this way).
// When none opens within `timeoutMs`, `onTimeout` runs instead; without one the test program
// ends with a message rather than hang in exec().
void whenModalOpens(std::function<void(QWidget* modal)> action, int timeoutMs = 5000,
                    std::function<void()> onTimeout = {});

// Processes events until `condition` holds or `timeoutMs` passed; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

} // namespace Vostra::TestSupport
