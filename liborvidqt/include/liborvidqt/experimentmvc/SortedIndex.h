#pragma once

#include <QMetaType>
#include <QModelIndex>
#include <QString>

#include <boost/optional.hpp>

#include <cstdint>

class QAbstractItemModel;

namespace Vostra::LibOrvidQt::ExperimentMvc {

// A row of the sorted experiment table: the row number and, for a chamber row under its
// pooling row, the parent row number. The unit of chamber selections.
class SortedIndex {
public:
    SortedIndex() = default;
    explicit SortedIndex(std::uint64_t row, boost::optional<std::uint64_t> parentRow = boost::none)
        : m_row(row), m_parent_row(parentRow)
    {
    }

    std::uint64_t row() const { return m_row; }
    const boost::optional<std::uint64_t>& parentRow() const { return m_parent_row; }

    // The 1-based row label: "3" for row 2, "2-1" for row 0 under parent row 1.
    QString toText() const;

    // The model's index of (row, column 0), under (parent row, column 0) for a child row;
    // invalid when the model lacks the row.
    QModelIndex toModelIndex(const QAbstractItemModel* model) const;

    bool operator==(const SortedIndex& other) const
    {
        return m_row == other.m_row && m_parent_row == other.m_parent_row;
    }
    bool operator!=(const SortedIndex& other) const { return !(*this == other); }
    // The order of the chamber positions (Detail::positionLess): a pooling row before its
    // chamber rows, which follow in row order.
    bool operator<(const SortedIndex& other) const;

private:
    std::uint64_t m_row = 0;
    boost::optional<std::uint64_t> m_parent_row;
};

// Registers SortedIndex, Index and the list of SortedIndex under the names the signals use;
// callable any number of times.
void registerPositionMetaTypes();

} // namespace Vostra::LibOrvidQt::ExperimentMvc

Q_DECLARE_METATYPE(Vostra::LibOrvidQt::ExperimentMvc::SortedIndex)
