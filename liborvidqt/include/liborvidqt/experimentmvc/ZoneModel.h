#pragma once

#include <QAbstractTableModel>
#include <QMetaType>

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvid {
// Zone ids.
using ZoneContainer_t = std::vector<std::size_t>;
}

namespace Vostra::LibOrvidQt {

namespace Data {
class DropletData;
}

// The zones of the experiment's current zoning, one row per zone id: "Visible", "Name",
// "Positive", "Negative". The three lists of ticked zones belong to the zone selector and
// survive a reset. GUI thread only.
class ZoneModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { VisibleColumn = 0, NameColumn = 1, PositiveColumn = 2, NegativeColumn = 3 };

    ZoneModel(const Data::DropletData* dataSet, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Check states are Qt::CheckState values.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Sets the check state it is given: Qt::Checked adds the zone (the list kept ascending),
    // anything else removes one occurrence of it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Appended as they come, without sorting or removing duplicates.
    void checkZones(const LibOrvid::ZoneContainer_t& zones);
    void uncheckAllZones();
    void setPositiveZones(const LibOrvid::ZoneContainer_t& zones);
    // The flag plays no part: the zone selector shows or hides the column itself.
    void setNegativeZones(bool shown, const LibOrvid::ZoneContainer_t& zones);
    void setEditionMode(bool editing);
    void reset();

    const LibOrvid::ZoneContainer_t& visibleZones() const { return m_visible; }
    const LibOrvid::ZoneContainer_t& positiveZones() const { return m_positive; }
    const LibOrvid::ZoneContainer_t& negativeZones() const { return m_negative; }

signals:
    void zoneCheckedChanged(Vostra::LibOrvid::ZoneContainer_t positives, Vostra::LibOrvid::ZoneContainer_t negatives);

private:
    // Repaints every check box.
    void refresh();
    // The list of a check-box column; null for the name column.
    const LibOrvid::ZoneContainer_t* listOf(int column) const;
    LibOrvid::ZoneContainer_t* listOf(int column);

    const Data::DropletData* m_data_set;
    LibOrvid::ZoneContainer_t m_visible;
    LibOrvid::ZoneContainer_t m_positive;
    LibOrvid::ZoneContainer_t m_negative;
};

} // namespace Vostra::LibOrvidQt

Q_DECLARE_METATYPE(Vostra::LibOrvid::ZoneContainer_t)
