#include "liborvidqt/experimentmvc/FilterProxyModel.h"

#include "libelectronicrecords/Services.h"
#include "liborvidqt/dataset/DropletData.h"
#include "liborvidqt/experimentmvc/ExperimentModel.h"
#include "liborvidqt/experimentmvc/ExperimentModelColumns.h"
#include "liborvidqt/experimentmvc/SortingModel.h"

namespace Vostra::LibOrvidQt::ExperimentMvc {

namespace {

bool hasSignal(const QAbstractItemModel* model, const char* signature)
{
    return model->metaObject()->indexOfSignal(signature) >= 0;
}

} // namespace

FilterProxyModel::FilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    qRegisterMetaType<Qt::SortOrder>("Qt::SortOrder");
}

void FilterProxyModel::setSourceModel(QAbstractItemModel* model)
{
    if (auto* old = sourceModel()) {
        if (hasSignal(old, "sorted(int,Qt::SortOrder)")) {
            disconnect(old, SIGNAL(sorted(int, Qt::SortOrder)), this, SLOT(onSourceModelSorted(int, Qt::SortOrder)));
        }
        if (hasSignal(old, "clearSelection()")) {
            disconnect(old, SIGNAL(clearSelection()), this, SIGNAL(clearSelection()));
        }
    }
    QSortFilterProxyModel::setSourceModel(model);
    if (model != nullptr) {
        if (hasSignal(model, "sorted(int,Qt::SortOrder)")) {
            connect(model, SIGNAL(sorted(int, Qt::SortOrder)), this, SLOT(onSourceModelSorted(int, Qt::SortOrder)));
        }
        if (hasSignal(model, "clearSelection()")) {
            connect(model, SIGNAL(clearSelection()), this, SIGNAL(clearSelection()), Qt::DirectConnection);
        }
    }
}

void FilterProxyModel::onSourceModelSorted(int source_column, Qt::SortOrder order)
{
    int column = -1;
    auto* source = sourceModel();
    if (source != nullptr && source->rowCount() > 0 && source_column >= 0 &&
        filterAcceptsColumn(source_column, QModelIndex())) {
        column = mapFromSource(source->index(0, source_column)).column();
    }
    emit sorted(column, order);
}

void FilterProxyModel::sortThroughSource(int column, Qt::SortOrder order)
{
    if (auto* source = sourceModel()) {
        source->sort(mapToSource(index(0, column)).column(), order);
    }
}

QVariant FilterProxyModel::centredData(const QModelIndex& index, int role) const
{
    if (role == Qt::TextAlignmentRole) {
        return static_cast<int>(Qt::AlignCenter);
    }
    return QSortFilterProxyModel::data(index, role);
}

const ExperimentModelColumnManager* FilterProxyModel::tableColumns() const
{
    auto* source = sourceModel();
    if (auto* table = qobject_cast<ExperimentModel*>(source)) {
        return table;
    }
    if (auto* sorting = qobject_cast<SortingModel*>(source)) {
        return sorting->experimentModel();
    }
    return nullptr;
}

FilterProxyModel::TableLayout FilterProxyModel::tableLayout(const Data::DropletData* dataSet) const
{
    if (const auto* columns = tableColumns()) {
        return {columns->firstColumnCount(), columns->channelCount()};
    }
    return {LibElectronicRecords::isRegulatedRun() ? 10 : 8, static_cast<int>(dataSet->channelCount())};
}

} // namespace Vostra::LibOrvidQt::ExperimentMvc
