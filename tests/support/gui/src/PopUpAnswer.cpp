#include "guitestsupport/PopUpAnswer.h"

#include "guitestsupport/ModalWatcher.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace Vostra::TestSupport {

void answerNextPopUps(const QStringList& answers, QString* shown)
{
    if (answers.isEmpty()) {
        return;
    }
    whenModalOpens([answers, shown](QWidget* modal) {
        if (shown != nullptr) {
            for (auto* label : modal->findChildren<QLabel*>()) {
                *shown += label->text();
            }
        }
        // Armed while this one is open: the next one is another pop-up.
        answerNextPopUps(answers.mid(1), shown);
        const QString& answer = answers.first();
        if (answer.isEmpty()) {
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        for (auto* button : modal->findChildren<QPushButton*>()) {
            if (button->text() == answer) {
                button->click();
                return;
            }
        }
    });
}

} // namespace Vostra::TestSupport
