#pragma once
// The one pending token refresh of a Data Service client, on a thread of its own.

#include <pplx/pplxtasks.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace Vostra::LibElectronicRecords::Impl {

class RefreshTimer {
public:
    RefreshTimer();
    // Both stop the timer: the pending job is cancelled, a running one stops at its next
    // wait, and the thread is joined. Later calls of stop do nothing.
    ~RefreshTimer();
    void stop();
    RefreshTimer(const RefreshTimer&) = delete;
    RefreshTimer& operator=(const RefreshTimer&) = delete;

    // Runs `job` on the timer's thread once `delay` has passed, instead of any job still
    // pending. May be called from any thread, the job itself included.
    void schedule(std::chrono::milliseconds delay, std::function<void()> job);

    // For a job: waits for `task`; empty when the timer is destroyed first. The task's
    // exception is rethrown. The task may end later without harm.
    template <class T> std::optional<T> await(pplx::task<T> task);

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool stopping = false;
        std::function<void()> job;
        std::chrono::steady_clock::time_point deadline;
    };

    void run();

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

template <class T> std::optional<T> RefreshTimer::await(pplx::task<T> task)
{
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr exception;
        bool done = false;
    };
    auto outcome = std::make_shared<Outcome>();
    task.then([state = m_state, outcome](pplx::task<T> ended) {
        std::optional<T> value;
        std::exception_ptr exception;
        try {
            value.emplace(ended.get());
        } catch (...) {
            exception = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        outcome->value = std::move(value);
        outcome->exception = exception;
        outcome->done = true;
        state->changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->changed.wait(lock, [&] { return m_state->stopping || outcome->done; });
    if (!outcome->done) {
        return std::nullopt;
    }
    if (outcome->exception) {
        std::rethrow_exception(outcome->exception);
    }
    return std::move(outcome->value);
}

} // namespace Vostra::LibElectronicRecords::Impl
