#pragma once

#include <QReadWriteLock>

namespace Vostra::LibOrvidQt::ExperimentMvc {

// Holds the read lock when it was free at construction; never waits.
class ReadLockAttempt {
public:
    explicit ReadLockAttempt(QReadWriteLock& lock) : m_lock(lock), m_locked(lock.tryLockForRead()) {}
    ~ReadLockAttempt()
    {
        if (m_locked) {
            m_lock.unlock();
        }
    }
    ReadLockAttempt(const ReadLockAttempt&) = delete;
    ReadLockAttempt& operator=(const ReadLockAttempt&) = delete;

    explicit operator bool() const { return m_locked; }

private:
    QReadWriteLock& m_lock;
    bool m_locked;
};

} // namespace Vostra::LibOrvidQt::ExperimentMvc
