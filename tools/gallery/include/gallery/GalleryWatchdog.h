#pragma once
// Ends a gallery run that has stopped making pictures, with the name of the last picture and,
// where gdb is installed, the stacks of all the program's threads: a hung gallery then says
// where it hangs instead of running into the test's time limit with nothing to show.

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Vostra::Tools {

class GalleryWatchdog {
public:
    explicit GalleryWatchdog(std::chrono::seconds limit);
    ~GalleryWatchdog();
    GalleryWatchdog(const GalleryWatchdog&) = delete;
    GalleryWatchdog& operator=(const GalleryWatchdog&) = delete;

    // A picture is being written: the time limit starts again.
    void progressed(const QString& picture);

private:
    void watch();
    [[noreturn]] void reportAndAbort(const QString& lastPicture) const;

    const std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_last;
    QString m_last_picture;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace Vostra::Tools
