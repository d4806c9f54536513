#include "liborvidqt/experimentmvc/ZoneModel.h"

#include "liborvidqt/dataset/DropletData.h"
#include "liborvidqt/zoning/Zoning.h"

#include <gsl/narrow>

#include <algorithm>

namespace Vostra::LibOrvidQt {

namespace {

constexpr int zoneColumns = 4;
constexpr int centred = Qt::AlignCenter;

bool holdsZone(const LibOrvid::ZoneContainer_t& zones, std::size_t zone)
{
    return std::find(zones.begin(), zones.end(), zone) != zones.end();
}

} // namespace

ZoneModel::ZoneModel(const Data::DropletData* dataSet, QObject* parent)
    : QAbstractTableModel(parent), m_data_set(dataSet)
{
    qRegisterMetaType<LibOrvid::ZoneContainer_t>();
}

int ZoneModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    return gsl::narrow<int>(Zoning::zoneCount(m_data_set->experiment().zoning()));
}

int ZoneModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : zoneColumns;
}

const LibOrvid::ZoneContainer_t* ZoneModel::listOf(int column) const
{
    switch (column) {
    case VisibleColumn:
        return &m_visible;
    case PositiveColumn:
        return &m_positive;
    case NegativeColumn:
        return &m_negative;
    default:
        return nullptr;
    }
}

LibOrvid::ZoneContainer_t* ZoneModel::listOf(int column)
{
    return const_cast<LibOrvid::ZoneContainer_t*>(static_cast<const ZoneModel*>(this)->listOf(column));
}

QVariant ZoneModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.row() >= rowCount() || index.column() < 0 || index.column() >= zoneColumns) {
        return {};
    }
    const auto zone = static_cast<std::size_t>(index.row());
    if (role == Qt::TextAlignmentRole) {
        return centred;
    }
    if (role == Qt::CheckStateRole) {
        if (const auto* list = listOf(index.column())) {
            return holdsZone(*list, zone) ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    }
    if (role == Qt::DisplayRole && index.column() == NameColumn) {
        return Zoning::zoneName(m_data_set->experiment().zoning(), zone);
    }
    return {};
}

QVariant ZoneModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case VisibleColumn:
        return tr("Visible");
    case NameColumn:
        return tr("Name");
    case PositiveColumn:
        return tr("Positive");
    case NegativeColumn:
        return tr("Negative");
    default:
        return {};
    }
}

Qt::ItemFlags ZoneModel::flags(const QModelIndex& index) const
{
    auto flags = QAbstractTableModel::flags(index);
    if (index.isValid() && listOf(index.column()) != nullptr) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool ZoneModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.row() < 0 || index.row() >= rowCount() || index.column() < 0
        || index.column() >= zoneColumns || listOf(index.column()) == nullptr) {
        return false;
    }
    auto& list = *listOf(index.column());
    const auto zone = static_cast<std::size_t>(index.row());
    const auto found = std::find(list.begin(), list.end(), zone);
    if (value.toInt() == Qt::Checked) {
        if (found == list.end()) {
            list.push_back(zone);
            std::sort(list.begin(), list.end());
        }
    } else if (found != list.end()) {
        list.erase(found);
    }
    refresh();
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit zoneCheckedChanged(m_positive, m_negative);
    return true;
}

void ZoneModel::checkZones(const LibOrvid::ZoneContainer_t& zones)
{
    m_visible.insert(m_visible.end(), zones.begin(), zones.end());
    refresh();
}

void ZoneModel::uncheckAllZones()
{
    m_visible.clear();
    refresh();
}

void ZoneModel::setPositiveZones(const LibOrvid::ZoneContainer_t& zones)
{
    if (zones == m_positive) {
        return;
    }
    m_positive = zones;
    refresh();
    emit zoneCheckedChanged(m_positive, m_negative);
}

void ZoneModel::setNegativeZones(bool, const LibOrvid::ZoneContainer_t& zones)
{
    m_negative = zones;
    refresh();
}

void ZoneModel::setEditionMode(bool)
{
    refresh();
}

void ZoneModel::reset()
{
    beginResetModel();
    endResetModel();
}

void ZoneModel::refresh()
{
    // Every check box of the table; a view repaints all of it.
    const auto rows = rowCount();
    if (rows > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, zoneColumns - 1), {Qt::CheckStateRole});
    }
}

} // namespace Vostra::LibOrvidQt
