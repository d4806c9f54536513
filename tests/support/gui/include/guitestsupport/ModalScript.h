#pragma once
// Scripted answers to the modal pop-ups a test sets off.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace Vostra::TestSupport {

// Answers every modal pop-up that opens while it exists with the next answer: the text of the
// button to click, or an empty text to close the pop-up. Records each pop-up's text; a pop-up
// beyond the answers is closed and counted as unexpected.
class ModalScript : public QObject {
public:
    explicit ModalScript(QStringList answers = {});

    QStringList texts;
    int unexpected = 0;

private:
    void poll();

    QStringList m_answers;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

} // namespace Vostra::TestSupport
