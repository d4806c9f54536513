#pragma once
// The frame loop of a Qt3D window's engine, paused while the window is hidden. The engine runs
// its aspects' jobs sixty times a second for as long as it lives, whether a frame is drawn or
// not, and a hidden window has nothing to run them for. The window gives no access to its
// engine, so the loop finds it while the window is first shown, when the engine starts the
// driver of its frames.

#include <Qt3DCore/QAspectEngine>

#include <QObject>
#include <QPointer>

#include <functional>

namespace Vostra::ThreeDee {

class FrameLoop : public QObject
{
    Q_OBJECT

public:
    explicit FrameLoop(QObject* parent = nullptr);
    ~FrameLoop() override;

    // Runs `firstShow`, the window's first show, and keeps the engine that starts its loop
    // meanwhile. Without one the loop stays as the engine runs it, and pause and resume do nothing.
    void findEngineDuring(const std::function<void()>& firstShow);
    bool hasEngine() const { return m_engine != nullptr; }

    // No job runs after the frame under way; the changes made meanwhile wait for resume.
    void pause();
    // Frames follow again, beginning with the changes made while paused.
    void resume();
    bool isPaused() const { return m_paused; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<Qt3DCore::QAspectEngine> m_engine;
    bool m_paused = false;
};

} // namespace Vostra::ThreeDee
