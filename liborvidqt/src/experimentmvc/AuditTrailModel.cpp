#include "liborvidqt/experimentmvc/AuditTrailModel.h"

#include "liborvidqt/data/RegulatoryDataHolder.h"
#include "liborvidqt/data/TimeStamps.h"

#include <gsl/narrow>

#include <chrono>

namespace Vostra::LibOrvidQt {

namespace {

constexpr int auditColumns = 3;

const std::vector<LibElectronicRecords::AuditTrailEntry>* entriesOf(const Data::RegulatoryDataHolder* holder)
{
    if (holder == nullptr || !holder->hasRegulatoryData()) {
        return nullptr;
    }
    return &holder->regulatoryData()->auditTrail();
}

} // namespace

AuditTrailModel::AuditTrailModel(const Data::RegulatoryDataHolder* holder, QObject* parent)
    : QAbstractTableModel(parent), m_holder(holder)
{
}

AuditTrailModel::~AuditTrailModel() = default;

int AuditTrailModel::rowCount(const QModelIndex& parent) const
{
    const auto* entries = entriesOf(m_holder);
    if (parent.isValid() || entries == nullptr) {
        return 0;
    }
    return gsl::narrow<int>(entries->size());
}

int AuditTrailModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : auditColumns;
}

QVariant AuditTrailModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= rowCount() || index.column() < 0
        || index.column() >= auditColumns) {
        return {};
    }
    const auto& entry = entriesOf(m_holder)->at(static_cast<std::size_t>(index.row()));
    switch (index.column()) {
    case 0: {
        const std::chrono::system_clock::time_point time{std::chrono::milliseconds(entry.timestamp)};
        return localIsoDateTime(dateTimeFromTicks(time));
    }
    case 1:
        return QString::fromStdWString(entry.username);
    default:
        return QString::fromStdWString(entry.message);
    }
}

QVariant AuditTrailModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case 0:
        return tr("Timestamp");
    case 1:
        return tr("User");
    case 2:
        return tr("Entry");
    default:
        return {};
    }
}

Qt::ItemFlags AuditTrailModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index);
}

} // namespace Vostra::LibOrvidQt
