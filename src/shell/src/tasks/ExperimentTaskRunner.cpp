#include "shell/tasks/ExperimentTaskRunner.h"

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
    m_watcher.waitForFinished();
}

void ExperimentTaskRunner::start(Task task, std::function<void()> afterSuccess)
{
    emit started();
    m_follow_up = std::move(afterSuccess);
    m_watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(task)));
}

ConcurrentTaskResult ExperimentTaskRunner::result() const
{
    try {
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
