#pragma once
// Waits for the work of a test that may never end (threads that wait for each other) and ends
// the test program when it has not finished in time: its waiting threads would otherwise keep
// the program from ending at all.

#include <QFuture>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace Vostra::TestSupport {

template <class T> void requireFinishedInTime(const QFuture<T>& future, std::chrono::seconds limit, const char* what)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!future.isFinished() && std::chrono::steady_clock::now() < deadline) {
        QThread::msleep(5);
    }
    if (!future.isFinished()) {
        std::fprintf(stderr, "Not finished in %lld s: %s\n", static_cast<long long>(limit.count()), what);
        std::_Exit(1);
    }
}

} // namespace Vostra::TestSupport
