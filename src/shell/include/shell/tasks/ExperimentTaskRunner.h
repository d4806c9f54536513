#pragma once
// Runs the experiment tasks of the central screen on Qt's global thread pool, one at a time,
// and hands each result back to the GUI thread.

#include "shell/tasks/ConcurrentTaskResult.h"

#include <QFutureWatcher>
#include <QObject>

#include <functional>
#include <vector>

namespace Vostra::Gui {

class ExperimentTaskRunner : public QObject {
    Q_OBJECT
public:
    using Task = std::function<ConcurrentTaskResult()>;

    explicit ExperimentTaskRunner(QObject* parent = nullptr);
    // Waits for the task started last: its body reaches the data set and this object's owner.
    ~ExperimentTaskRunner() override;

    // Runs `task` on the global pool, then emits started(): the task is under way before
    // anything that started() causes processes events. Its result is announced by finished().
    // While a task runs, and until its result has been handled (handled()), a start is refused:
    // it logs "An experiment task is already running", changes nothing and returns false.
    // `afterSuccess` is kept for the owner, which runs it once the result was handled, when
    // the task succeeded.
    bool start(Task task, std::function<void()> afterSuccess = {});
    // True, with the refusal's log line, while a task runs or its result is being handled.
    bool refusesStart() const;
    // The owner has handled the result of the task started last; the steps that waited for
    // it run, in the order they were given.
    void handled();
    // Runs `step` once the result of the task under way has been handled, whatever it was; at
    // once while none is.
    void afterTask(std::function<void()> step);
    // GUI thread, after finished(): the result of the task started last. A future that holds
    // an exception instead gives a failure of kind -1 with the text "unknown error".
    ConcurrentTaskResult result() const;
    // The follow-up of the task started last (empty once taken).
    std::function<void()> takeFollowUp();
    // From start() until handled().
    bool isBusy() const { return m_busy; }
    // Emits idle() unless a task was started since handled().
    void announceIfIdle();

signals:
    void started();
    void finished();
    // A result has been handled and no task follows it.
    void idle();

private:
    QFutureWatcher<ConcurrentTaskResult> m_watcher;
    std::function<void()> m_follow_up;
    std::vector<std::function<void()>> m_after_task;
    bool m_busy = false;
};

} // namespace Vostra::Gui
