#pragma once
// The questions and messages of the experiment tasks, and the names the save dialog proposes
// and accepts.

#include <QString>

class QWidget;

namespace Vostra::Gui {

// A question with the buttons "Yes" and "No" (and "Cancel" with `withCancel`) in the button
// style, with the help icon: QMessageBox::Yes, QMessageBox::No, or QMessageBox::Cancel for
// "Cancel" and a pop-up closed otherwise.
int askTaskQuestion(QWidget* parent, const QString& text, bool withCancel);
void showTaskError(QWidget* parent, const QString& text);

// The name "Save As" proposes for an experiment at `experimentPath`: a reader archive's
// ".zvx" (case-sensitive) becomes ".zvr".
QString proposedSaveName(const QString& experimentPath);
// The chosen path with ".zvr" appended unless it already ends so (case-sensitive).
QString withExperimentSuffix(const QString& chosenPath);

} // namespace Vostra::Gui
