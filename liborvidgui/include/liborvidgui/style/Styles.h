#pragma once
// The shared button styles and the bold theme-coloured label.

#include <QString>

class QLabel;
class QWidget;

namespace Vostra::LibOrvidGui {

// The small white push button with a theme-coloured border; `width` 0 leaves the width free.
void setSmallButtonStyleSheet(QWidget* button, int width);

// The style sheet of the large coloured action button; the same text at every call, built
// once on first use (from any thread).
QString largeButtonStyleSheet();

// A new label without parent showing `text` in bold theme colour.
QLabel* createBoldLabel(const QString& text);

} // namespace Vostra::LibOrvidGui
