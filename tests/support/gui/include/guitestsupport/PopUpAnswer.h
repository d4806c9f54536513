#pragma once
// Answers the next pop-ups as a user would: each by one of its buttons, or by Escape.

#include <QString>
#include <QStringList>

namespace Vostra::TestSupport {

// Arms the modal watcher for as many pop-ups as `answers` holds, one after the other: the
// texts of each pop-up's labels are added to `shown` (when given; it must outlive the
// pop-ups), then its button with the answer's text is clicked; an empty answer presses Escape
// on the pop-up instead.
void answerNextPopUps(const QStringList& answers, QString* shown = nullptr);

inline void answerNextPopUp(const QString& answer, QString* shown = nullptr)
{
    answerNextPopUps(QStringList{answer}, shown);
}

} // namespace Vostra::TestSupport
