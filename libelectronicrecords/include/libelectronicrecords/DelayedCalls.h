#pragma once

#include "libutils/Pimpl.h"

#include <pplx/pplxtasks.h>

#include <chrono>
#include <functional>
#include <memory>

namespace Vostra::LibElectronicRecords {

// Calls functions after a delay, measured on the steady clock by a timer thread of its
// own, so no task-pool thread is held while waiting. Destroying the object cancels every
// pending call (its task ends canceled and its function is never called) and waits for
// calls already running, unless it is destroyed from inside one of them.
class DelayedCalls : etl::utils::noncopyable {
public:
    DelayedCalls();
    ~DelayedCalls();

    // Starts the delay; the returned task runs `function` on the task pool once the
    // delay has passed and ends when it returns.
    pplx::task<void> runIn(std::chrono::seconds delay, std::function<void()> function);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Vostra::LibElectronicRecords
