#pragma once
// A column view of the sorted experiment table: passes every row and a chosen set of columns,
// and relays the sort and clear-selection notices of its source, the sort column given in
// the view's own numbering (-1 when the view does not show it).

#include <QSortFilterProxyModel>

namespace Vostra::LibOrvidQt::Data {
class DropletData;
}

namespace Vostra::LibOrvidQt::ExperimentMvc {

class ExperimentModelColumnManager;

class FilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit FilterProxyModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

signals:
    void sorted(int column, Qt::SortOrder order);
    void clearSelection();

protected:
    // How many first columns and channels the table has: the experiment model's behind the
    // source when there is one, else the running service's and the data set's.
    struct TableLayout {
        int firstColumns;
        int channels;
    };
    TableLayout tableLayout(const Data::DropletData* dataSet) const;
    // The view's column sorted, through the source (row 0 of the column; -1 without rows).
    void sortThroughSource(int column, Qt::SortOrder order);
    // The source's answer, with centred text.
    QVariant centredData(const QModelIndex& index, int role) const;

private slots:
    void onSourceModelSorted(int source_column, Qt::SortOrder order);

private:
    const ExperimentModelColumnManager* tableColumns() const;
};

} // namespace Vostra::LibOrvidQt::ExperimentMvc
