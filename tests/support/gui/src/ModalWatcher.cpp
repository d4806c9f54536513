#include "guitestsupport/ModalWatcher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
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

QStringList labelTextsOfPopUpDuring(const std::function<void()>& action, int timeoutMs)
{
    auto texts = std::make_shared<QStringList>();
    auto answered = std::make_shared<bool>(false);
    whenModalOpens(
        [texts, answered](QWidget* modal) {
            for (const auto* label : modal->findChildren<QLabel*>()) {
                texts->append(label->text());
            }
            modal->close();
            *answered = true;
        },
        timeoutMs, [answered] { *answered = true; });
    action();
    // A pop-up that opened has been answered inside `action`; else the watcher runs out here.
    waitUntil([answered] { return *answered; }, timeoutMs + 1000);
    return *texts;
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
