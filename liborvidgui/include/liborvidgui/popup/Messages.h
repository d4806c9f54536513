#pragma once
// The standard pop-ups of every screen. Each blocks its caller until the pop-up closes.

#include <QPixmap>
#include <QRect>
#include <QString>

class QWidget;

namespace Vostra::LibOrvidGui {

// A message with an icon and an "OK" button, in a 360 x 200 frame, or 360 x 250 when the
// message is wider on one line than a new label.
void showMessage(QWidget* parent, const QString& message, const QString& iconPath, const QString& buttonStyleSheet,
                 const QRect& geometry);

// showMessage with the error icon over the main window.
void showErrorMessage(QWidget* parent, QString message, const QString& buttonStyleSheet);
// showMessage with the success icon over the main window.
void showSuccessMessage(QWidget* parent, QString message, const QString& buttonStyleSheet);
// The error message that a feature needs a loaded experiment.
void showNoExperimentMessage(QWidget* parent, const QString& buttonStyleSheet);
// An error message over the primary screen, for use before the main window exists.
void showStartupErrorMessage(QWidget* parent, QString message, const QString& buttonStyleSheet);

// A question with two buttons, and a "Cancel" button when `withCancel`: returns
// QMessageBox::Yes for the first button, QMessageBox::No for the second and
// QMessageBox::Cancel for "Cancel" and every other way of closing.
int askQuestion(QWidget* parent, QString message, bool withCancel, QString firstText, QString secondText,
                const QString& buttonStyleSheet, const QPixmap& icon);

} // namespace Vostra::LibOrvidGui
