#include "threedee/FrameLoop.h"

#include <Qt3DCore/QAspectEngine>

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QEvent>

namespace Vostra::ThreeDee {

FrameLoop::FrameLoop(QObject* parent) : QObject(parent) {}

FrameLoop::~FrameLoop() = default;

void FrameLoop::findEngineDuring(const std::function<void()>& firstShow)
{
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(this);
    try {
        firstShow();
    } catch (...) {
        application->removeEventFilter(this);
        throw;
    }
    application->removeEventFilter(this);
}

// The engine's manager makes the animation that drives the frames as its child, with the engine
// as its own parent, when the loop starts.
bool FrameLoop::eventFilter(QObject* watched, QEvent* event)
{
    if (m_engine == nullptr && event->type() == QEvent::ChildAdded && watched->parent() != nullptr) {
        if (auto* engine = qobject_cast<Qt3DCore::QAspectEngine*>(watched->parent())) {
            m_engine = engine;
        }
    }
    return false;
}

void FrameLoop::pause()
{
    if (m_engine == nullptr || m_paused) {
        return;
    }
    m_paused = true;
    // A manual engine asks for no frame after the one under way.
    m_engine->setRunMode(Qt3DCore::QAspectEngine::Manual);
}

void FrameLoop::resume()
{
    if (m_engine == nullptr || !m_paused) {
        return;
    }
    m_paused = false;
    m_engine->setRunMode(Qt3DCore::QAspectEngine::Automatic);
    // The frame driver stopped after its last frame; started again, it asks for the next ones.
    for (auto* driver : m_engine->findChildren<QAbstractAnimation*>()) {
        if (driver->state() == QAbstractAnimation::Stopped) {
            driver->start();
        }
    }
}

} // namespace Vostra::ThreeDee
