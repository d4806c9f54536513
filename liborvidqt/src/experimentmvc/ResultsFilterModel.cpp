#include "liborvidqt/experimentmvc/ResultsFilterModel.h"

#include "liborvidqt/experimentmvc/ExperimentModelColumnManager.h"
#include "libutils/Contract.h"

#include <QBrush>
#include <QColor>

namespace Vostra::LibOrvidQt::ExperimentMvc {

ResultsFilterModel::ResultsFilterModel(const Data::DropletData* dataSet, QObject* parent)
    : FilterProxyModel(parent), m_data_set(dataSet)
{
    VEXOR_EXPECTS(dataSet != nullptr);
}

QVariant ResultsFilterModel::data(const QModelIndex& index, int role) const
{
    return centredData(index, role);
}

QVariant ResultsFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section >= 0 && orientation == Qt::Horizontal && section < columnCount() && role == Qt::BackgroundRole) {
        return QBrush(QColor(section == 0 ? "#e6e6e6" : "#90b4cb"));
    }
    return FilterProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags ResultsFilterModel::flags(const QModelIndex& index) const
{
    // No editor opens here; the validity check boxes stay checkable.
    auto flags = FilterProxyModel::flags(index);
    if (index.isValid()) {
        flags &= ~Qt::ItemIsEditable;
    }
    return flags;
}

void ResultsFilterModel::sort(int column, Qt::SortOrder order)
{
    sortThroughSource(column, order);
}

bool ResultsFilterModel::filterAcceptsColumn(int source_column, const QModelIndex&) const
{
    const auto layout = tableLayout(m_data_set);
    const int first = layout.firstColumns;
    if (source_column == 0 || source_column == first - 2 || source_column == first - 1) {
        return true;
    }
    if (first == 10 && (source_column == first - 4 || source_column == first - 3)) {
        return true;
    }
    return source_column >= first + ExperimentModelColumnManager::channelColumnCount * layout.channels;
}

} // namespace Vostra::LibOrvidQt::ExperimentMvc
