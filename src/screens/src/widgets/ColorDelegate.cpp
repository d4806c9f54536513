/*
 * Draws a centred colour square over a normally painted item cell, taking the colour from the
 * model's colorRole data.
 */
#include "screens/widgets/ColorDelegate.h"

#include <QColor>
#include <QPainter>

namespace Vostra::Gui {

namespace {

constexpr int swatchSide = 18;

QColor colorOf(const QVariant& data)
{
    if (data.userType() == QMetaType::QColor) {
        return data.value<QColor>();
    }
    // convert() changes the variant in place, hence the copy. A value that cannot be converted
    // gives an invalid QColor.
    QVariant converted = data;
    return converted.convert(QMetaType::QColor) ? converted.value<QColor>() : QColor();
}

} // namespace

ColorDelegate::ColorDelegate(QObject* parent) : StyledItemDelegateWithoutFocus(parent) {}

void ColorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    StyledItemDelegateWithoutFocus::paint(painter, option, index);
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(colorOf(index.data(colorRole)), Qt::SolidPattern));
    // A 50 by 30 cell gives dx 16 and dy 6, leaving 18 by 18.
    const int dx = (option.rect.width() - swatchSide) / 2;
    const int dy = (option.rect.height() - swatchSide) / 2;
    painter->drawRect(option.rect.adjusted(dx, dy, -dx, -dy));
    painter->restore();
}

} // namespace Vostra::Gui
