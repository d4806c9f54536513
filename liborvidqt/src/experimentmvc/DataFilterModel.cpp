/*
 * Narrows the experiment table to the first columns and the channel columns, leaving out the
 * position column and the population results. Cells, sorting and the other headers are delegated,
 * while the two row moves are handed to a slot of the source model that is looked up by name.
 */
#include "liborvidqt/experimentmvc/DataFilterModel.h"

#include "liborvidqt/experimentmvc/ExperimentModelColumnManager.h"
#include "libutils/Contract.h"

#include <QBrush>
#include <QColor>
#include <QMetaObject>

namespace Vostra::LibOrvidQt::ExperimentMvc {

DataFilterModel::DataFilterModel(const Data::DropletData* dataSet, QObject* parent)
    : FilterProxyModel(parent), m_data_set(dataSet)
{
    VEXOR_EXPECTS(dataSet != nullptr);
    registerPositionMetaTypes();
}

QVariant DataFilterModel::data(const QModelIndex& index, int role) const
{
    return centredData(index, role);
}

QVariant DataFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::BackgroundRole) {
        return QBrush(QColor(section == 0 ? "#e6e6e6" : "#f2f2f2"));
    }
    return FilterProxyModel::headerData(section, orientation, role);
}

void DataFilterModel::sort(int column, Qt::SortOrder order)
{
    sortThroughSource(column, order);
}

bool DataFilterModel::filterAcceptsColumn(int source_column, const QModelIndex&) const
{
    const auto layout = tableLayout(m_data_set);
    const int first = layout.firstColumns;
    if (source_column == 0) {
        return true;
    }
    // Column 1 fits neither range and stays hidden. With 10 first columns, 7 and 8 are dropped
    // here while 2 to 6 and 9 remain.
    if (source_column >= 2 && source_column < first) {
        // The validity check boxes are the results table's.
        return first != 10 || (source_column != first - 3 && source_column != first - 2);
    }
    return source_column >= first &&
           source_column < first + ExperimentModelColumnManager::channelColumnCount * layout.channels;
}

void DataFilterModel::moveRow(const char* slot, const char* signature, const SortedIndex& index)
{
    // Qt stores slot signatures in normalized form, without the const of a by-value parameter, so
    // the text is normalized before the lookup. A source model without the slot, or no source at
    // all, turns the move into a no-op.
    auto* source = sourceModel();
    if (source == nullptr ||
        source->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(signature).constData()) < 0) {
        return;
    }
    QMetaObject::invokeMethod(source, slot, QGenericArgument("const LibOrvidQt::ExperimentMvc::SortedIndex", &index));
}

void DataFilterModel::moveRowUp(LibOrvidQt::ExperimentMvc::SortedIndex index)
{
    moveRow("moveRowUp", "moveRowUp(const LibOrvidQt::ExperimentMvc::SortedIndex)", index);
}

void DataFilterModel::moveRowDown(LibOrvidQt::ExperimentMvc::SortedIndex index)
{
    moveRow("moveRowDown", "moveRowDown(const LibOrvidQt::ExperimentMvc::SortedIndex)", index);
}

} // namespace Vostra::LibOrvidQt::ExperimentMvc
