#pragma once
// The item delegate of the colour cells of the experiment screens' tables and lists: the
// standard cell with an 18 x 18 colour swatch centred in it.

#include "gui/widgets/StyledItemDelegateWithoutFocus.h"

namespace Vostra::Gui {

class ColorDelegate : public StyledItemDelegateWithoutFocus {
public:
    // The role whose data gives the swatch's colour: a QColor, or a text QColor reads.
    static constexpr int colorRole = Qt::UserRole + 1;

    explicit ColorDelegate(QObject* parent = nullptr);

    // Each side of the cell moves in by (side - 18) / 2 (integer division), so an odd margin
    // leaves a 19-pixel swatch and a cell narrower than 18 pixels an overflowing one. Data
    // that is no colour gives an invalid colour, painted as Qt paints one.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace Vostra::Gui
