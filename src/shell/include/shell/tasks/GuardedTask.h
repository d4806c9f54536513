#pragma once
// The guarded runner around the body of every experiment task: whatever the body throws ends
// as a failure result with a text for the user, never as an exception in the task's future.

#include "shell/tasks/ConcurrentTaskResult.h"

#include <QString>

#include <functional>
#include <string>

namespace Vostra::Gui {

// Logs `logText` (severity 2) and runs `body`. Its payload makes a success result of `kind`.
// Any exception makes a failure of `kind` with the text errorText + ": " + the cause (the
// exception's what() read as UTF-8, "unknown error" for an exception that is not a
// std::exception), logged at severity 4, with an empty payload.
ConcurrentTaskResult runGuardedTask(const std::wstring& logText, const QString& errorText, int kind,
                                    const std::function<boost::any()>& body) noexcept;

} // namespace Vostra::Gui
