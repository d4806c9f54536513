#pragma once
// The requests of a Data Service client that are still under way, so that the client can
// wait for their last steps (which use it) before it goes away.

#include "libelectronicrecords/ServiceTasks.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace Vostra::LibElectronicRecords::Impl {

class PendingTasks {
public:
    // The task, counted as pending until it has ended; value, error or exception pass on.
    template <class T> ServiceTask<T> track(ServiceTask<T> task)
    {
        using Expected = tl::expected<T, GenericError>;
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            ++m_state->pending;
        }
        return ServiceTask<T>(task.task().then([state = m_state](pplx::task<Expected> ended) -> Expected {
            const Done done{*state};
            return ended.get();
        }));
    }

    // Blocks until no tracked task is pending or `timeout` has passed; true when none is.
    bool waitUntilNone(std::chrono::milliseconds timeout) const
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        return m_state->changed.wait_for(lock, timeout, [this] { return m_state->pending == 0; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t pending = 0;
    };

    // Counts a task as ended when the step that ends it returns or throws.
    struct Done {
        State& state;
        ~Done()
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            --state.pending;
            state.changed.notify_all();
        }
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace Vostra::LibElectronicRecords::Impl
