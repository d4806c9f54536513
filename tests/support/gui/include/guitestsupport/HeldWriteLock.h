#pragma once
// A writer that holds a data set's lock on another thread, and one that waits for it while a
// reader holds it, for the tests of what plots and screens do while the lock is busy.

#include <QReadWriteLock>

#include <condition_variable>
#include <mutex>
#include <chrono>
#include <thread>

namespace Vostra::TestSupport {

// Holds the data set's write lock on another thread until released.
class HeldWriteLock
{
public:
    explicit HeldWriteLock(QReadWriteLock& lock)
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
    HeldWriteLock(const HeldWriteLock&) = delete;
    HeldWriteLock& operator=(const HeldWriteLock&) = delete;
    ~HeldWriteLock() { release(); }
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

// Takes a read lock on the calling thread, then has another thread wait for the write lock:
// from then on every try of the read lock fails, as while a writer is about to change the data
// set. The reader lets go first, then the writer takes the lock and releases it.
class WaitingWriter
{
public:
    explicit WaitingWriter(QReadWriteLock& lock) : m_lock(lock)
    {
        m_lock.lockForRead();
        m_thread = std::thread([this] {
            m_lock.lockForWrite();
            m_lock.unlock();
        });
        while (m_lock.tryLockForRead()) {
            m_lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    WaitingWriter(const WaitingWriter&) = delete;
    WaitingWriter& operator=(const WaitingWriter&) = delete;
    ~WaitingWriter() { release(); }
    void release()
    {
        if (m_thread.joinable()) {
            m_lock.unlock();
            m_thread.join();
        }
    }

private:
    QReadWriteLock& m_lock;
    std::thread m_thread;
};

} // namespace Vostra::TestSupport
