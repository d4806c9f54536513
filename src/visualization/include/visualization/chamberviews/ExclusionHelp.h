#pragma once
// The help box of the chamber views: how to move, zoom and exclude droplets.

#include <QString>

class QWidget;

namespace Vostra::Gui::Visualization::ChamberWidgets {

// Untranslated; each view translates it in its own context.
extern const char* const exclusionHelpText;

// An information box over `view` titled "Help for " and the view's class name (untranslated),
// with `text` and an OK button.
void showExclusionHelp(QWidget* view, const QString& className, const QString& text);

} // namespace Vostra::Gui::Visualization::ChamberWidgets
