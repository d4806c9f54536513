#include "liborvidqt/experimentmvc/SortingModel.h"

#include "liborvidqt/experimentmvc/ExperimentModel.h"
#include "libutils/Contract.h"

#include <QStringList>

#include <cmath>
#include <unordered_set>
#include <utility>

namespace Vostra::LibOrvidQt::ExperimentMvc {

namespace {

// "<position>-<sub-position>" as two numbers; none for an empty text.
boost::optional<std::pair<qulonglong, qulonglong>> positionOf(const QString& text)
{
    if (text.isEmpty()) {
        return boost::none;
    }
    const auto parts = text.split(QLatin1Char('-'));
    return std::make_pair(parts.first().toULongLong(), parts.last().toULongLong());
}

// A source that relays the data set's clear-selection notice (the experiment model does).
bool hasClearSelection(const QAbstractItemModel* model)
{
    return model->metaObject()->indexOfSignal("clearSelection()") >= 0;
}

double sortableDouble(const QVariant& value)
{
    const double number = value.toDouble();
    return std::isnan(number) ? 0.0 : number;
}

} // namespace

SortingModel::SortingModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    registerPositionMetaTypes();
    qRegisterMetaType<Qt::SortOrder>("Qt::SortOrder");
    setDynamicSortFilter(true);
}

void SortingModel::setSourceModel(QAbstractItemModel* model)
{
    if (auto* old = sourceModel()) {
        disconnect(old, &QAbstractItemModel::rowsRemoved, this, &SortingModel::renumberPositions);
        if (hasClearSelection(old)) {
            disconnect(old, SIGNAL(clearSelection()), this, SIGNAL(clearSelection()));
        }
    }
    QSortFilterProxyModel::setSourceModel(model);
    if (model != nullptr) {
        connect(model, &QAbstractItemModel::rowsRemoved, this, &SortingModel::renumberPositions);
        if (hasClearSelection(model)) {
            connect(model, SIGNAL(clearSelection()), this, SIGNAL(clearSelection()), Qt::DirectConnection);
        }
    }
    m_experiment_model = qobject_cast<ExperimentModel*>(model);
}

bool SortingModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() == PositionColumn && right.column() == PositionColumn) {
        const auto a = positionOf(left.data(Qt::DisplayRole).toString());
        const auto b = positionOf(right.data(Qt::DisplayRole).toString());
        return a && b && *a < *b;
    }
    const auto valueOf = [this](const QModelIndex& index) {
        const auto key = m_experiment_model ? index.data(ExperimentModel::SortRole) : QVariant();
        return key.isValid() ? key : index.data(Qt::DisplayRole);
    };
    const auto a = valueOf(left);
    const auto b = valueOf(right);
    switch (a.userType()) {
    case QMetaType::Int:
        return a.toInt() < b.toInt();
    case QMetaType::LongLong:
        return a.toLongLong() < b.toLongLong();
    case QMetaType::ULongLong:
        return a.toULongLong() < b.toULongLong();
    case QMetaType::Double:
        return sortableDouble(a) < sortableDouble(b);
    default:
        return a.toString() < b.toString();
    }
}

void SortingModel::sort(int column, Qt::SortOrder order)
{
    QSortFilterProxyModel::sort(column, order);
    renumberPositions();
    emit sorted(column, order);
}

void SortingModel::sortOnPosition()
{
    invalidate();
    QSortFilterProxyModel::sort(PositionColumn, Qt::AscendingOrder);
    emit sorted(PositionColumn, Qt::AscendingOrder);
}

void SortingModel::enforceSortOnPosition()
{
    sortOnPosition();
}

void SortingModel::renumberPositions()
{
    auto* source = sourceModel();
    if (source == nullptr) {
        return;
    }
    // Taken first: the writes may make the proxy sort again.
    std::vector<std::pair<QModelIndex, QString>> writes;
    for (int row = 0; row < rowCount(); ++row) {
        const auto proxyRow = index(row, 0);
        if (source->rowCount(mapToSource(proxyRow)) > 0) {
            const int children = rowCount(proxyRow);
            for (int child = 0; child < children; ++child) {
                writes.emplace_back(mapToSource(index(child, PositionColumn, proxyRow)),
                                    QString("%1-%2").arg(row).arg(child));
            }
        } else {
            writes.emplace_back(mapToSource(index(row, PositionColumn)), QString("%1-0").arg(row));
        }
    }
    for (const auto& write : writes) {
        source->setData(write.first, write.second, Qt::EditRole);
    }
}

void SortingModel::swapPositions(const QModelIndex& a, const QModelIndex& b)
{
    auto* source = sourceModel();
    setDynamicSortFilter(false);
    const auto sourceA = mapToSource(a);
    const auto sourceB = mapToSource(b);
    const auto valueA = sourceA.data(Qt::DisplayRole);
    const auto valueB = sourceB.data(Qt::DisplayRole);
    source->setData(sourceA, valueB, Qt::EditRole);
    source->setData(sourceB, valueA, Qt::EditRole);
    // Only the order changed, not which rows pass: one sort on the positions, without the
    // full rebuild of the mapping that sortOnPosition makes (a move of many rows is as many
    // swaps). Turning the dynamic sort back on sorts by the sort column.
    if (sortColumn() != PositionColumn || sortOrder() != Qt::AscendingOrder) {
        QSortFilterProxyModel::sort(PositionColumn, Qt::AscendingOrder);
    }
    setDynamicSortFilter(true);
    emit sorted(PositionColumn, Qt::AscendingOrder);
}

void SortingModel::moveRowDown(LibOrvidQt::ExperimentMvc::SortedIndex row)
{
    moveRowBy(row, 1);
}

void SortingModel::moveRowUp(LibOrvidQt::ExperimentMvc::SortedIndex row)
{
    moveRowBy(row, -1);
}

void SortingModel::moveRowBy(const SortedIndex& row, int step)
{
    QModelIndex parent;
    if (row.parentRow()) {
        parent = SortedIndex(*row.parentRow()).toModelIndex(this);
        if (!parent.isValid()) {
            return;
        }
    }
    const auto count = static_cast<std::uint64_t>(rowCount(parent));
    if (row.row() >= count) {
        return;
    }
    const int at = static_cast<int>(row.row());
    const int target = at + step;
    if (target < 0 || static_cast<std::uint64_t>(target) >= count) {
        return;
    }
    swapPositions(index(at, PositionColumn, parent), index(target, PositionColumn, parent));
}

SortedIndex SortingModel::sortedIndexOf(const LibOrvid::Index& chamber) const
{
    VEXOR_EXPECTS(m_experiment_model != nullptr && chamber.chamberNumber() < m_experiment_model->chamberCount());
    const auto number = chamber.chamberNumber();
    const auto group = m_experiment_model->groupOfChamber(number);
    if (group >= 0) {
        const auto groupRow = m_experiment_model->index(static_cast<int>(group), 0);
        const auto shown = mapFromSource(m_experiment_model->index(m_experiment_model->placeInGroup(number), 0, groupRow));
        return SortedIndex(static_cast<std::uint64_t>(shown.row()), static_cast<std::uint64_t>(shown.parent().row()));
    }
    const auto shown = mapFromSource(m_experiment_model->index(m_experiment_model->topLevelRowOfChamber(number), 0));
    return SortedIndex(static_cast<std::uint64_t>(shown.row()));
}

std::vector<LibOrvid::Index> SortingModel::chambersOfRow(const SortedIndex& row) const
{
    std::vector<LibOrvid::Index> chambers;
    const auto source = mapToSource(row.toModelIndex(this));
    if (!source.isValid() || m_experiment_model == nullptr) {
        return chambers;
    }
    using namespace GroupedTreeDetail;
    if (!isPooling(source.internalId())) {
        chambers.emplace_back(numberOf(source.internalId()));
        return chambers;
    }
    const int children = m_experiment_model->rowCount(source);
    for (int child = 0; child < children; ++child) {
        chambers.emplace_back(numberOf(m_experiment_model->index(child, 0, source).internalId()));
    }
    return chambers;
}

QList<LibOrvid::Index> SortingModel::chambersOf(const QList<SortedIndex>& rows) const
{
    QList<LibOrvid::Index> chambers;
    std::unordered_set<std::uint64_t> listed;
    for (const auto& row : rows) {
        const auto ofRow = chambersOfRow(row);
        if (ofRow.empty() || listed.count(ofRow.front().chamberNumber()) != 0) {
            continue;
        }
        for (const auto& chamber : ofRow) {
            chambers.append(chamber);
            listed.insert(chamber.chamberNumber());
        }
    }
    return chambers;
}

} // namespace Vostra::LibOrvidQt::ExperimentMvc
