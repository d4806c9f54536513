/*
 * Drives a main window in tests, including the modal pop-ups that block the code which opens them.
 * answerPopUps() starts a timer, runs the action, and lets the pop-up's own event loop fire that
 * timer, which reads the labels and then clicks or rejects.
 */
#include "MainWindowFixture.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/pickmodes/ActionStateManager.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace Vostra::Gui {

QString labelTexts(QWidget* modal)
{
    QStringList texts;
    for (const auto* label : modal->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            texts.append(label->text());
        }
    }
    return texts.join('\n');
}

QStringList answerPopUps(const std::function<void()>& action, const QStringList& answers)
{
    // The pop-ups that `action` opens block in it: a timer running while it runs answers them.
    QStringList texts;
    QStringList remaining = answers;
    QList<QPointer<QWidget>> answered;
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Skips a dialog that was open beforehand and those already answered, which may linger
        // while closing. A QPointer becomes null with its widget, so a new pop-up at a reused
        // address still counts as new.
        if (modal == nullptr || modal == before.data() || !modal->isVisible() || answered.contains(modal)) {
            return;
        }
        answered.append(modal);
        texts.append(labelTexts(modal));
        const QString answer = remaining.isEmpty() ? QString() : remaining.takeFirst();
        if (answer.isEmpty() || !clickButton(modal, answer)) {
            qobject_cast<QDialog*>(modal)->reject();
        }
    });
    poll.start();
    action();
    poll.stop();
    return texts;
}

MainWindowTest::~MainWindowTest()
{
    ActionState::ActionStateManager::instance().reset();
    // The window goes before the recorders are cleared, so calls made while it closes do not
    // remain.
    window.reset();
    CentralScreenStandIn::reset();
}

void MainWindowTest::loadExperiment()
{
    window->dataSet()->setExperiment(LibOrvidQt::Data::ExperimentContent(
        TestSupport::experimentWithChambers({0, 1}, 2), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(2)},
        {}));
}

void MainWindowTest::markModified()
{
    window->dataSet()->setModifiedFlag(true);
}

} // namespace Vostra::Gui
