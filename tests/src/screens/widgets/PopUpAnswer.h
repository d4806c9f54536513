#pragma once
// Reads the next message pop-up and closes it with its "OK" button.

#include "guitestsupport/ModalWatcher.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

namespace Vostra::Gui {

// Arms the watcher: the texts of the pop-up's labels go to `shown`, then "OK" is clicked.
inline void readAndAcceptNextMessage(QString& shown)
{
    TestSupport::whenModalOpens([&shown](QWidget* modal) {
        for (auto* label : modal->findChildren<QLabel*>()) {
            shown += label->text();
        }
        for (auto* button : modal->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("OK")) {
                button->click();
            }
        }
    });
}

} // namespace Vostra::Gui
