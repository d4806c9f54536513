#pragma once
// An item delegate that paints the focused cell like the others, without a focus frame.

#include <QStyledItemDelegate>

namespace Vostra::Gui {

class StyledItemDelegateWithoutFocus : public QStyledItemDelegate {
public:
    explicit StyledItemDelegateWithoutFocus(QObject* parent = nullptr);

protected:
    // The styled delegate's option without QStyle::State_HasFocus.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace Vostra::Gui
