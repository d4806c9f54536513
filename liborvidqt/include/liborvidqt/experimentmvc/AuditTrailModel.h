#pragma once

#include <QAbstractTableModel>

namespace Vostra::LibOrvidQt::Data {
class RegulatoryDataHolder;
}

namespace Vostra::LibOrvidQt {

// An experiment's audit trail as a read-only table: time, user, entry. It reads the holder
// at every query and keeps nothing; whoever adds entries resets the views that follow it.
class AuditTrailModel : public QAbstractTableModel {
    Q_OBJECT
public:
    AuditTrailModel(const Data::RegulatoryDataHolder* holder, QObject* parent = nullptr);
    ~AuditTrailModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const Data::RegulatoryDataHolder* m_holder;
};

} // namespace Vostra::LibOrvidQt
