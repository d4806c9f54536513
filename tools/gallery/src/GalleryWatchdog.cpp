#include "gallery/GalleryWatchdog.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Vostra::Tools {

GalleryWatchdog::GalleryWatchdog(std::chrono::seconds limit)
    : m_limit(limit), m_last(std::chrono::steady_clock::now()), m_last_picture(QStringLiteral("(none yet)")),
      m_thread([this] { watch(); })
{
}

GalleryWatchdog::~GalleryWatchdog()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void GalleryWatchdog::progressed(const QString& picture)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_last = std::chrono::steady_clock::now();
    m_last_picture = picture;
}

void GalleryWatchdog::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        const auto deadline = m_last + m_limit;
        if (m_changed.wait_until(lock, deadline, [this] { return m_stopping; })) {
            return;
        }
        if (std::chrono::steady_clock::now() >= m_last + m_limit) {
            reportAndAbort(m_last_picture);
        }
    }
}

void GalleryWatchdog::reportAndAbort(const QString& lastPicture) const
{
    std::fflush(stdout);
    std::fprintf(stderr, "The gallery has made no picture for %lld s since %s; the stacks of its threads:\n",
                 static_cast<long long>(m_limit.count()), qPrintable(lastPicture));
    std::fflush(stderr);
    // gdb, started from here, may attach to its parent where the kernel's ptrace rules ask for
    // the parent's consent.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const std::string command = "gdb -p " + std::to_string(::getpid()) +
                                " -batch -nx -ex 'thread apply all bt 40' </dev/null 1>&2 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "(no stacks: gdb is missing or could not attach)\n");
    }
    std::abort();
}

} // namespace Vostra::Tools
