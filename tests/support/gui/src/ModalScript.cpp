#include "guitestsupport/ModalScript.h"

#include "liborvidgui/popup/PopUpWidget.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace Vostra::TestSupport {

ModalScript::ModalScript(QStringList answers) : m_answers(std::move(answers))
{
    m_timer.setInterval(2);
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    m_timer.start();
}

void ModalScript::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == m_last) {
        return;
    }
    m_last = modal;
    QString text;
    for (auto* label : modal->findChildren<QLabel*>()) {
        text += label->text();
    }
    texts.append(text);
    QString answer;
    if (m_answers.isEmpty()) {
        ++unexpected;
    } else {
        answer = m_answers.takeFirst();
    }
    if (!answer.isEmpty()) {
        for (auto* button : modal->findChildren<QPushButton*>()) {
            if (button->text() == answer) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << answer.toStdString() << " on " << text.toStdString();
    }
    if (auto* popUp = qobject_cast<LibOrvidGui::PopUpWidget*>(modal)) {
        popUp->closeAction()->trigger();
    } else {
        modal->close();
    }
}

} // namespace Vostra::TestSupport
