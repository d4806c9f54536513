#pragma once

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/GuiSettings.h"
#include "liborvidqt/pooling/PoolingManager.h"

#include <QAbstractItemModel>
#include <QSize>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

namespace Vostra::LibOrvidQt::ExperimentMvc {

namespace GroupedTreeDetail {

// Internal ids of the model indexes: the row's number shifted left by two, bit 0 set for
// a top-level row, bit 1 for a pooling row.
constexpr quintptr topLevelBit = 1;
constexpr quintptr poolingBit = 2;

inline quintptr poolingId(std::uint64_t pooling) { return static_cast<quintptr>((pooling << 2) | 3); }
inline quintptr topLevelChamberId(std::uint64_t chamber) { return static_cast<quintptr>((chamber << 2) | 1); }
inline quintptr childChamberId(std::uint64_t chamber) { return static_cast<quintptr>(chamber << 2); }
inline std::uint64_t numberOf(quintptr id) { return static_cast<std::uint64_t>(id >> 2); }
inline bool isPooling(quintptr id) { return (id & poolingBit) != 0; }
inline bool isTopLevel(quintptr id) { return (id & topLevelBit) != 0; }

} // namespace GroupedTreeDetail

// A two-level tree: the groups of chambers (poolings) at the top, then every chamber that
// belongs to no group in increasing chamber number; a group's chambers are its children.
// Derived models supply the cells through the chamber and group operations.
//
// The row lookups use tables rebuilt by `rebuildRowTables`, which the derived model calls
// whenever its groups or its chamber count change (within its reset or row signals).
template <typename Groups>
class GroupedTreeModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        using namespace GroupedTreeDetail;
        if (!hasIndex(row, column, parent)) {
            return {};
        }
        const auto rowNumber = static_cast<std::size_t>(row);
        if (parent.isValid()) {
            if (!isPooling(parent.internalId())) {
                return {};
            }
            const auto& group = groups().at(static_cast<std::size_t>(numberOf(parent.internalId())));
            if (rowNumber >= std::size(group)) {
                return {};
            }
            return createIndex(row, column, childChamberId(chamberNumberOf(*std::next(std::begin(group), row))));
        }
        if (rowNumber < std::size(groups())) {
            return createIndex(row, column, poolingId(rowNumber));
        }
        return createIndex(row, column, topLevelChamberId(chamberOfTopLevelRow(row)));
    }

    QModelIndex parent(const QModelIndex& child) const override
    {
        using namespace GroupedTreeDetail;
        if (!child.isValid() || isTopLevel(child.internalId())) {
            return {};
        }
        ensureRowTables();
        const auto chamber = static_cast<std::size_t>(numberOf(child.internalId()));
        if (chamber >= m_group_of_chamber.size() || m_group_of_chamber[chamber] < 0) {
            return {};
        }
        const auto group = m_group_of_chamber[chamber];
        return createIndex(static_cast<int>(group), 0, poolingId(static_cast<std::uint64_t>(group)));
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        using namespace GroupedTreeDetail;
        if (parent.column() > 0) {
            return 0;
        }
        if (!parent.isValid()) {
            ensureRowTables();
            return static_cast<int>(std::size(groups()) + m_ungrouped.size());
        }
        if (isPooling(parent.internalId())) {
            return static_cast<int>(std::size(groups().at(static_cast<std::size_t>(numberOf(parent.internalId())))));
        }
        return 0;
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        using namespace GroupedTreeDetail;
        if (!index.isValid()) {
            return {};
        }
        if (role == Qt::SizeHintRole) {
            return QSize(-1, GuiSettings::instance().rowHeight);
        }
        if (isPooling(index.internalId())) {
            return groupData(numberOf(index.internalId()), index.column(), role);
        }
        return chamberData(LibOrvid::Index{numberOf(index.internalId())}, index.column(), role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override
    {
        using namespace GroupedTreeDetail;
        if (!index.isValid()) {
            return false;
        }
        if (isPooling(index.internalId())) {
            return setGroupData(numberOf(index.internalId()), index.column(), value, role);
        }
        return setChamberData(LibOrvid::Index{numberOf(index.internalId())}, index.column(), value, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        using namespace GroupedTreeDetail;
        const auto base = QAbstractItemModel::flags(index);
        if (!index.isValid()) {
            return base;
        }
        if (isPooling(index.internalId())) {
            return groupFlags(numberOf(index.internalId()), index.column(), base);
        }
        return chamberFlags(LibOrvid::Index{numberOf(index.internalId())}, index.column(), base);
    }

    virtual QVariant chamberData(LibOrvid::Index chamber, int column, int role) const = 0;
    virtual QVariant groupData(PoolingIndex pooling, int column, int role) const = 0;
    virtual bool setChamberData(LibOrvid::Index, int, const QVariant&, int) { return false; }
    virtual bool setGroupData(PoolingIndex, int, const QVariant&, int) { return false; }
    virtual Qt::ItemFlags chamberFlags(LibOrvid::Index, int, Qt::ItemFlags base) const { return base; }
    virtual Qt::ItemFlags groupFlags(PoolingIndex, int, Qt::ItemFlags base) const { return base; }
    virtual const Groups& groups() const = 0;
    virtual std::size_t chamberCount() const = 0;

    // The chamber of a top-level row at or after the group rows: the (row - groups)-th
    // chamber that belongs to no group. Requires such a row.
    std::uint64_t chamberOfTopLevelRow(int row) const
    {
        ensureRowTables();
        return m_ungrouped.at(static_cast<std::size_t>(row) - std::size(groups()));
    }

    // The top-level row of a chamber that belongs to no group; -1 for a grouped chamber or
    // a chamber beyond the count.
    int topLevelRowOfChamber(std::uint64_t chamber) const
    {
        ensureRowTables();
        if (chamber >= m_group_of_chamber.size() || m_group_of_chamber[static_cast<std::size_t>(chamber)] >= 0) {
            return -1;
        }
        const auto position = std::lower_bound(m_ungrouped.begin(), m_ungrouped.end(), chamber) - m_ungrouped.begin();
        return static_cast<int>(std::size(groups()) + static_cast<std::size_t>(position));
    }

    // The group that holds a chamber, or -1.
    std::int64_t groupOfChamber(std::uint64_t chamber) const
    {
        ensureRowTables();
        return chamber < m_group_of_chamber.size() ? m_group_of_chamber[static_cast<std::size_t>(chamber)] : -1;
    }

    // The chamber's place in its group (its row under the group's row), or -1.
    int placeInGroup(std::uint64_t chamber) const
    {
        ensureRowTables();
        return groupOfChamber(chamber) >= 0 ? m_place_in_group[static_cast<std::size_t>(chamber)] : -1;
    }

protected:
    // Forgets the row tables; the next lookup rebuilds them from the groups and the count.
    void rebuildRowTables() { m_tables_valid = false; }

private:
    template <typename Key>
    static std::uint64_t chamberNumberOf(const Key& key)
    {
        if constexpr (std::is_integral_v<Key>) {
            return static_cast<std::uint64_t>(key);
        } else {
            return key.chamberNumber();
        }
    }

    void ensureRowTables() const
    {
        if (m_tables_valid) {
            return;
        }
        const auto count = chamberCount();
        m_group_of_chamber.assign(count, -1);
        m_place_in_group.assign(count, -1);
        std::int64_t group = 0;
        for (const auto& members : groups()) {
            int place = 0;
            for (const auto& member : members) {
                const auto chamber = chamberNumberOf(member);
                if (chamber < count) {
                    m_group_of_chamber[static_cast<std::size_t>(chamber)] = group;
                    m_place_in_group[static_cast<std::size_t>(chamber)] = place;
                }
                ++place;
            }
            ++group;
        }
        m_ungrouped.clear();
        for (std::size_t chamber = 0; chamber < count; ++chamber) {
            if (m_group_of_chamber[chamber] < 0) {
                m_ungrouped.push_back(chamber);
            }
        }
        m_tables_valid = true;
    }

    mutable bool m_tables_valid = false;
    mutable std::vector<std::int64_t> m_group_of_chamber;
    mutable std::vector<int> m_place_in_group;
    mutable std::vector<std::uint64_t> m_ungrouped;
};

} // namespace Vostra::LibOrvidQt::ExperimentMvc
