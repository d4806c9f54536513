#pragma once
// The button that opens a plot's settings pop-up: flat, 24 x 24, the parameters icon at
// 16 x 16, white with a light grey hover, in the plot's lower left corner, clear of the axes'
// labels.

class QPushButton;
class QWidget;

namespace Vostra::Gui::Visualization::Dotplots {

// A child of `plot` (not null), already placed.
QPushButton* createPlotSettingsButton(QWidget* plot);
// Back at (4, height - 28) of its plot, after the plot was resized.
void placePlotSettingsButton(QPushButton* button);

} // namespace Vostra::Gui::Visualization::Dotplots
