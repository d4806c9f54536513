#pragma once
// Stylers shared by the screens: icon buttons, progress bars, the threshold field and centred
// labels.

#include <QSize>
#include <QString>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QProgressBar;
class QWidget;

namespace Vostra::Gui {

// Gives `button` the bordered white icon-button sheet sized `size`, and the picture at
// `iconPath` scaled into `size` (aspect ratio kept, smooth) as its icon.
void setupIconButton(QAbstractButton* button, const QString& iconPath, QSize size);

// The theme-bordered progress bar with rounded corners and pale chunks.
void setupProgressBarStyle(QProgressBar* bar);

// A new line edit without parent for a 16-bit threshold: integers 0 to 65535, at most five
// characters, 100 pixels wide, right aligned.
QLineEdit* createThresholdLineEdit();

// A new label of `text` in `parent`, centred both ways, as the headings of a grid.
QLabel* createCentredLabel(const QString& text, QWidget* parent);

// The sheet of the square, borderless icon buttons (the togglable buttons among them); the
// same text at every call, built once on first use.
const QString& iconButtonStyleSheet();

} // namespace Vostra::Gui
