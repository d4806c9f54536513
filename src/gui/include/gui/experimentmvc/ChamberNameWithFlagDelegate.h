#pragma once
// Paints column 0 of the experiment tables and chamber lists: row number, chamber name and
// quality flag, rows of the settings' row height; the tool tip is the whole name.

#include "gui/experimentmvc/ChamberListDrawing.h"

#include <QStyledItemDelegate>

namespace Vostra::Gui::ExperimentMvc {

// Reads the name (display role), the flag's colour name (Qt::UserRole + 1; a disabled row
// shows "Gray") and whether droplets are excluded (Qt::UserRole + 2). At the low resolution
// of the style-sheet registry the name narrows and the flag moves left.
class ChamberNameWithFlagDelegate : public QStyledItemDelegate, public ChamberListDrawing {
    Q_OBJECT

public:
    // `parent` is the view the delegate paints (not null: contract).
    explicit ChamberNameWithFlagDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

} // namespace Vostra::Gui::ExperimentMvc
