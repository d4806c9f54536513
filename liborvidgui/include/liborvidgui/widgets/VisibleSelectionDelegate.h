#pragma once

#include <QStyledItemDelegate>

namespace Vostra::LibOrvidGui {

// The visibility column of the polygon and population tables: an eye while the item's check
// state is not unchecked; a click anywhere in the cell switches it on or off.
class VisibleSelectionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit VisibleSelectionDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

} // namespace Vostra::LibOrvidGui
