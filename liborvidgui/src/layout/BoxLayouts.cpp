/*
 * Creates box layouts with one margin for all four sides and a given spacing, through a shared
 * template.
 */
#include "liborvidgui/layout/BoxLayouts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Vostra::Gui {

namespace {

template <class Layout> Layout* createBoxLayout(int margin, int spacing, QWidget* parent)
{
    // A non-null parent gets the layout installed and owns it; otherwise the caller must place it.
    auto* layout = new Layout(parent);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

QHBoxLayout* createHBoxLayout(int margin, int spacing, QWidget* parent)
{
    return createBoxLayout<QHBoxLayout>(margin, spacing, parent);
}

QVBoxLayout* createVBoxLayout(int margin, int spacing, QWidget* parent)
{
    return createBoxLayout<QVBoxLayout>(margin, spacing, parent);
}

} // namespace Vostra::Gui
