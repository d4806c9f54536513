#pragma once
// Runs the experiment tasks of the central screen on Qt's global thread pool, one at a time,
// and hands each result back to the GUI thread.

#include "shell/tasks/ConcurrentTaskResult.h"

#include <QFutureWatcher>
#include <QObject>

#include <functional>

namespace Vostra::Gui {

class ExperimentTaskRunner : public QObject {
    Q_OBJECT
public:
    using Task = std::function<ConcurrentTaskResult()>;

    explicit ExperimentTaskRunner(QObject* parent = nullptr);
    // Waits for the task started last: its body reaches the data set and this object's owner.
    ~ExperimentTaskRunner() override;

    // Emits started(), then runs `task` on the global pool; its result is announced by
    // finished(). A task started while another runs replaces it: the earlier one runs to its
    // end unhandled. `afterSuccess` runs on the GUI thread once the result was handled, when
    // the task succeeded.
    void start(Task task, std::function<void()> afterSuccess = {});
    // GUI thread, after finished(): the result of the task started last. A future that holds
    // an exception instead gives a failure of kind -1 with the text "unknown error".
    ConcurrentTaskResult result() const;
    // The follow-up of the task started last (empty once taken).
    std::function<void()> takeFollowUp();
    bool isRunning() const { return m_watcher.isRunning(); }

signals:
    void started();
    void finished();

private:
    QFutureWatcher<ConcurrentTaskResult> m_watcher;
    std::function<void()> m_follow_up;
};

} // namespace Vostra::Gui
