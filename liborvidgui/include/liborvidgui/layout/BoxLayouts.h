#pragma once
// Box layouts with equal contents margins on all four sides.

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace Vostra::Gui {

// A new horizontal layout on `parent` (a free layout when the parent is null).
QHBoxLayout* createHBoxLayout(int margin, int spacing, QWidget* parent);

// A new vertical layout on `parent` (a free layout when the parent is null).
QVBoxLayout* createVBoxLayout(int margin, int spacing, QWidget* parent);

} // namespace Vostra::Gui
