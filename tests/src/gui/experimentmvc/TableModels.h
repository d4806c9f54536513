#pragma once
// Small item models for the table tests where only roles and notices matter: cells "r<row>c<col>"
// under headers "h<col>", with the sort and clear-selection notices of the experiment models
// and a reset.

#include <QStandardItemModel>

namespace Vostra::Gui::TestSupport {

class NoticeModel : public QStandardItemModel {
    Q_OBJECT
public:
    NoticeModel(int rows, int columns)
        : QStandardItemModel(rows, columns)
    {
        for (int column = 0; column < columns; ++column) {
            setHeaderData(column, Qt::Horizontal, QStringLiteral("h%1").arg(column));
            for (int row = 0; row < rows; ++row) {
                setItem(row, column, new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(column)));
            }
        }
    }

    void reset()
    {
        beginResetModel();
        endResetModel();
    }

signals:
    void sorted(int column, Qt::SortOrder order);
    void clearSelection();
};

} // namespace Vostra::Gui::TestSupport
