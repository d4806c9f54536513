/*
 * Runs one experiment task at a time on the global thread pool. The runner stays busy from start()
 * until handled() is called, not merely until the task ends, so the receiver of finished() can
 * read the result and take the follow-up before another task begins. Steps given to afterTask()
 * meanwhile wait for handled().
 */
#include "shell/tasks/ExperimentTaskRunner.h"

#include "libutils/Log.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace Vostra::Gui {

ExperimentTaskRunner::ExperimentTaskRunner(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<ConcurrentTaskResult>::finished, this, &ExperimentTaskRunner::finished);
}

ExperimentTaskRunner::~ExperimentTaskRunner()
{
    // Keeps the runner alive until a task still in progress has ended.
    m_watcher.waitForFinished();
}

bool ExperimentTaskRunner::start(Task task, std::function<void()> afterSuccess)
{
    if (refusesStart()) {
        return false;
    }
    m_busy = true;
    m_follow_up = std::move(afterSuccess);
    m_watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(task)));
    emit started();
    return true;
}

bool ExperimentTaskRunner::refusesStart() const
{
    if (m_busy) {
        LibUtils::log(L"An experiment task is already running", LibUtils::Warning);
    }
    return m_busy;
}

void ExperimentTaskRunner::handled()
{
    m_busy = false;
    // Busy is cleared and the list swapped out first, so a step may start a task or queue further
    // steps without changing the list being walked.
    for (auto& step : std::exchange(m_after_task, {})) {
        step();
    }
}

void ExperimentTaskRunner::afterTask(std::function<void()> step)
{
    if (m_busy) {
        m_after_task.push_back(std::move(step));
    } else {
        step();
    }
}

void ExperimentTaskRunner::announceIfIdle()
{
    if (!m_busy) {
        emit idle();
    }
}

ConcurrentTaskResult ExperimentTaskRunner::result() const
{
    try {
        // result() waits for an unfinished task and rethrows its exception, which becomes a failed
        // result of kind -1.
        return m_watcher.future().result();
    } catch (...) {
        ConcurrentTaskResult failed;
        failed.kind = -1;
        failed.status = 1;
        failed.text = QStringLiteral("unknown error");
        return failed;
    }
}

std::function<void()> ExperimentTaskRunner::takeFollowUp()
{
    return std::exchange(m_follow_up, {});
}

} // namespace Vostra::Gui
