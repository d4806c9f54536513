/*
 * Draws a cell as a picture of an eye when it is checked, and toggles it on a mouse release. The
 * delegate keeps no state: editorEvent writes the check state to the model, and paint reads it
 * from there.
 */
#include "liborvidgui/widgets/VisibleSelectionDelegate.h"

#include "liborvidgui/style/Palette.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

namespace Vostra::LibOrvidGui {

VisibleSelectionDelegate::VisibleSelectionDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void VisibleSelectionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    // The view uses the same painter for other cells, so the pen and hint changed here must be
    // restored.
    painter->save();
    painter->setPen(Qt::NoPen);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->fillRect(option.rect, QColor(selected ? selectionColor : whiteColor));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);

    const int height = option.rect.height();
    // A row height of 33 gives a side of 23 and a half of 11, so the square lies evenly around the
    // centre.
    const int side = static_cast<int>(0.7 * height);
    const int half = static_cast<int>(0.35 * height);
    const QRect iconSquare(option.rect.center() - QPoint(half, half), QSize(side, side));
    // A partly checked cell shows the eye too; a cell without a check state reads as 0, unchecked.
    if (index.data(Qt::CheckStateRole).toInt() != Qt::Unchecked) {
        const QPixmap eye = QPixmap(QStringLiteral(":/images/Visibily2_on.png"))
                                .scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter->drawPixmap(iconSquare, eye);
    }
    painter->restore();
}

QWidget* VisibleSelectionDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    return QStyledItemDelegate::createEditor(parent, option, index);
}

bool VisibleSelectionDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                           const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    // The release is not passed to the base class, which may toggle a checkable item itself and so
    // undo this change.
    const bool wasUnchecked = index.data(Qt::CheckStateRole).toInt() == Qt::Unchecked;
    model->setData(index, wasUnchecked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    return true;
}

} // namespace Vostra::LibOrvidGui
