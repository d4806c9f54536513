#pragma once
// The experiment table: a row per pooling with its chambers as children, a row per chamber
// in no pooling; the first columns, three per channel and eight per population. Every value
// is read from the data set when a view asks for it, under a read lock that is only tried:
// while a background task holds the write lock, cells and headers are empty and flags are
// the base flags. GUI thread only.

#include "liborvidqt/experimentmvc/ExperimentModelColumnManager.h"
#include "liborvidqt/experimentmvc/GroupedTreeModel.h"

#include <QObject>

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::LibOrvidQt::ExperimentMvc {

using ChamberGroups = std::vector<std::vector<LibOrvid::Index>>;

class ExperimentModel : public GroupedTreeModel<ChamberGroups>, public ExperimentModelColumnManager {
    Q_OBJECT
public:
    // Column 0: the quality flag text and whether the chamber has exclusion polygons.
    static constexpr int QualityFlagRole = Qt::UserRole + 1;
    static constexpr int ExclusionRole = Qt::UserRole + 2;
    // Horizontal header: the population's name on its main column.
    static constexpr int PopulationTitleRole = Qt::UserRole + 3;
    // Cells: the value the table sorts by (the number behind a text such as "25 %").
    static constexpr int SortRole = Qt::UserRole + 4;

    // The data set (not null: contract) outlives the model.
    ExperimentModel(Data::ExperimentDataSet* dataSet, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QVariant chamberData(LibOrvid::Index chamber, int column, int role) const override;
    QVariant groupData(PoolingIndex pooling, int column, int role) const override;
    bool setChamberData(LibOrvid::Index chamber, int column, const QVariant& value, int role) override;
    // Column 1 takes "<position>-<anything>" and gives every chamber of the pooling that
    // position; other columns write the value into each chamber in turn.
    bool setGroupData(PoolingIndex pooling, int column, const QVariant& value, int role) override;
    Qt::ItemFlags chamberFlags(LibOrvid::Index chamber, int column, Qt::ItemFlags base) const override;
    Qt::ItemFlags groupFlags(PoolingIndex pooling, int column, Qt::ItemFlags base) const override;
    // The poolings and the chamber count as of the last structure notice.
    const ChamberGroups& groups() const override { return m_groups; }
    std::size_t chamberCount() const override { return m_chamber_count; }

    // The one place through which every edit of the table goes: false, nothing changed, when
    // the column is not editable for the chamber or the setter refuses the value. A changed
    // chamber marks the experiment modified; an edit of a channel column announces every
    // population over that channel. Checked, recorded and changed under the data set's write
    // lock (ExperimentDataSet::editTable).
    bool setCellData(LibOrvid::Index chamber, int column, const QVariant& value);

    // Structure notices of the data set's edits; each end takes the experiment's new shape.
    void beginInsertChambers(int firstRow, int count);
    void endInsertChambers();
    // Before the population is added / removed (the last column group).
    void beginInsertPopulationColumns();
    void endInsertPopulationColumns();
    void beginRemovePopulationColumns();
    void endRemovePopulationColumns();
    // The rows of consecutive chambers that share their pooling or share having none.
    void beginRemoveChambers(const LibOrvid::Index& first, const LibOrvid::Index& last);
    void endRemoveChambers();
    void beginReset();
    void endReset();

signals:
    void valueModified(Vostra::LibOrvidQt::Population::Index population_index);
    void clearSelection();

private:
    QVariant rowData(const RowKey& row, int column, int role) const;
    QVariant cellData(const RowKey& row, int column, int role) const;
    Qt::ItemFlags cellFlags(const LibOrvid::Index& chamber, int column, Qt::ItemFlags base) const;
    QVariant horizontalHeaderData(int section, int role) const;
    QVariant verticalHeaderData(int section, int role) const;
    void refreshStructure();

    Data::ExperimentDataSet* m_data_set;
    ChamberGroups m_groups;
    std::size_t m_chamber_count = 0;
};

} // namespace Vostra::LibOrvidQt::ExperimentMvc
