/*
 * Keeps one thread that sleeps until the deadline of the single stored job, runs it and waits for
 * the next. schedule and stop change the shared state under its mutex and wake the thread, which
 * then checks everything afresh.
 */
#include "dataservice/RefreshTimer.h"

namespace Vostra::LibElectronicRecords::Impl {

RefreshTimer::RefreshTimer() : m_state(std::make_shared<State>()), m_thread([this] { run(); }) {}

RefreshTimer::~RefreshTimer()
{
    stop();
}

void RefreshTimer::stop()
{
    if (!m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stopping = true;
        m_state->job = nullptr;
        m_state->changed.notify_all();
    }
    m_thread.join();
}

void RefreshTimer::schedule(std::chrono::milliseconds delay, std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->job = std::move(job);
    m_state->deadline = std::chrono::steady_clock::now() + delay;
    m_state->changed.notify_all();
}

void RefreshTimer::run()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    while (!m_state->stopping) {
        if (!m_state->job) {
            m_state->changed.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < m_state->deadline) {
            m_state->changed.wait_until(lock, m_state->deadline);
            continue;
        }
        auto job = std::move(m_state->job);
        m_state->job = nullptr;
        // The job runs unlocked because it may call schedule or await, which lock the same mutex.
        // It was moved out and cleared first, so a job scheduled meanwhile is not overwritten.
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace Vostra::LibElectronicRecords::Impl
