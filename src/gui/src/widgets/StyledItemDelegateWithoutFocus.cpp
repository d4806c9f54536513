/*
 * Draws items without the focus mark by clearing the flag after the base class has filled in the
 * option.
 */
#include "gui/widgets/StyledItemDelegateWithoutFocus.h"

namespace Vostra::Gui {

StyledItemDelegateWithoutFocus::StyledItemDelegateWithoutFocus(QObject* parent) : QStyledItemDelegate(parent) {}

void StyledItemDelegateWithoutFocus::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
}

} // namespace Vostra::Gui
