#include "libelectronicrecords/DelayedCalls.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace Vostra::LibElectronicRecords {

namespace {

// What the pending and running calls share with their owner; it outlives the owner
// while continuations still refer to it.
class CallState {
public:
    // Whether a call may start now; registers it as running when it may.
    bool beginCall()
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            return false;
        }
        m_running.insert(std::this_thread::get_id());
        return true;
    }

    void endCall()
    {
        {
            std::lock_guard lock(m_mutex);
            m_running.erase(m_running.find(std::this_thread::get_id()));
        }
        m_idle.notify_all();
    }

    bool isClosed() const
    {
        std::lock_guard lock(m_mutex);
        return m_closed;
    }

    // Refuses every later call and waits for running ones, except one running on this
    // thread (the owner destroyed from inside its own call).
    void close()
    {
        std::unique_lock lock(m_mutex);
        m_closed = true;
        const auto self = std::this_thread::get_id();
        m_idle.wait(lock, [&] {
            return std::all_of(m_running.begin(), m_running.end(), [&](const auto& id) { return id == self; });
        });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    bool m_closed = false;
    std::multiset<std::thread::id> m_running;
};

class RunningCall {
public:
    explicit RunningCall(std::shared_ptr<CallState> state) : m_state(std::move(state)) {}
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;
    ~RunningCall() { m_state->endCall(); }

private:
    std::shared_ptr<CallState> m_state;
};

// Steady-clock durations far beyond any token lifetime are clamped, so the timer's
// deadline cannot overflow.
std::chrono::seconds boundedDelay(std::chrono::seconds delay)
{
    constexpr std::chrono::seconds longest = std::chrono::hours(24 * 365 * 100);
    return std::clamp(delay, std::chrono::seconds(0), longest);
}

} // namespace

struct DelayedCalls::Impl {
    using Timer = boost::asio::steady_timer;

    boost::asio::io_context io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{io.get_executor()};
    std::shared_ptr<CallState> state = std::make_shared<CallState>();
    // Touched on the timer thread only.
    std::set<std::shared_ptr<Timer>> pending;
    std::thread thread{[this] { io.run(); }};

    void start(std::chrono::seconds delay, pplx::task_completion_event<bool> elapsed)
    {
        if (state->isClosed()) {
            elapsed.set(false);
            return;
        }
        auto timer = std::make_shared<Timer>(io, boundedDelay(delay));
        pending.insert(timer);
        timer->async_wait([this, timer, elapsed](const boost::system::error_code& result) {
            pending.erase(timer);
            elapsed.set(!result);
        });
    }

    void cancelPending()
    {
        for (const auto& timer : pending) {
            timer->cancel();
        }
    }
};

DelayedCalls::DelayedCalls() : m_impl(std::make_unique<Impl>()) {}

DelayedCalls::~DelayedCalls()
{
    m_impl->state->close();
    boost::asio::post(m_impl->io, [impl = m_impl.get()] { impl->cancelPending(); });
    m_impl->work.reset();
    m_impl->thread.join();
}

pplx::task<void> DelayedCalls::runIn(std::chrono::seconds delay, std::function<void()> function)
{
    pplx::task_completion_event<bool> elapsed;
    boost::asio::post(m_impl->io, [impl = m_impl.get(), delay, elapsed] { impl->start(delay, elapsed); });
    return pplx::create_task(elapsed).then([state = m_impl->state, function = std::move(function)](bool hasElapsed) {
        if (!hasElapsed || !state->beginCall()) {
            pplx::cancel_current_task();
        }
        RunningCall running(state);
        function();
    });
}

} // namespace Vostra::LibElectronicRecords
