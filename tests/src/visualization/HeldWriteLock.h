#pragma once
// A writer that holds a data set's lock on another thread, for the tests of what the plots do
// while the lock is busy.

#include <QReadWriteLock>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Vostra::Gui::Visualization {

// Holds the data set's write lock on another thread until released.
class Writer
{
public:
    explicit Writer(QReadWriteLock& lock)
        : m_thread([this, &lock] {
              lock.lockForWrite();
              std::unique_lock<std::mutex> guard(m_mutex);
              m_locked = true;
              m_changed.notify_all();
              m_changed.wait(guard, [this] { return m_released; });
              lock.unlock();
          })
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait(guard, [this] { return m_locked; });
    }
    ~Writer() { release(); }
    void release()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_locked = false;
    bool m_released = false;
    std::thread m_thread;
};

} // namespace Vostra::Gui::Visualization
