#include "guitestsupport/ModalWatcher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace Vostra::TestSupport {

void whenModalOpens(std::function<void(QWidget* modal)> action, int timeoutMs, std::function<void()> onTimeout)
{
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, clock, before, action = std::move(action), timeoutMs, onTimeout = std::move(onTimeout)] {
                         QWidget* modal = QApplication::activeModalWidget();
                         const bool opened = modal != nullptr && modal != before.data() && modal->isVisible();
                         if (!opened && clock->elapsed() <= timeoutMs) {
                             return;
                         }
                         timer->stop();
                         timer->deleteLater();
                         if (opened) {
                             action(modal);
                         } else if (onTimeout) {
                             onTimeout();
                         } else {
                             qFatal("No modal widget opened within %d ms", timeoutMs);
                         }
                     });
    timer->start();
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

} // namespace Vostra::TestSupport
