#pragma once
// Puts the rows of the experiment table in order and keeps that order in the chambers: every
// sort rewrites the positions ("pos", column 1) from the new order, and moving a row swaps
// two positions. Translates between sorted rows and chambers. GUI thread only.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"

#include <QList>
#include <QSortFilterProxyModel>

#include <vector>

namespace Vostra::LibOrvidQt::ExperimentMvc {

class ExperimentModel;

class SortingModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    static constexpr int PositionColumn = 1;

    explicit SortingModel(QObject* parent = nullptr);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void setSourceModel(QAbstractItemModel* model) override;

    // The source as an experiment model; null for another kind of source.
    ExperimentModel* experimentModel() const { return m_experiment_model; }

    // Every chamber's position and sub-position from the current order: top-level row i
    // gets i, a chamber under a pooling row its place there as sub-position.
    void renumberPositions();
    // The row that shows the chamber (an experiment model as source: contract).
    SortedIndex sortedIndexOf(const LibOrvid::Index& chamber) const;
    // A pooling row stands for its chambers in pooling order, a chamber row for itself.
    std::vector<LibOrvid::Index> chambersOfRow(const SortedIndex& row) const;
    // The chambers of the rows, each once, in the order of the rows.
    QList<LibOrvid::Index> chambersOf(const QList<SortedIndex>& rows) const;

signals:
    void sorted(int column, Qt::SortOrder order);
    void clearSelection();

public slots:
    void moveRowUp(LibOrvidQt::ExperimentMvc::SortedIndex row);
    void moveRowDown(LibOrvidQt::ExperimentMvc::SortedIndex row);
    // Back in position order, after an experiment was loaded or added.
    void enforceSortOnPosition();

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // Swaps the row with the one `step` rows below it (above for a negative step), when both
    // are rows of the same parent.
    void moveRowBy(const SortedIndex& row, int step);
    void swapPositions(const QModelIndex& a, const QModelIndex& b);
    void sortOnPosition();

    ExperimentModel* m_experiment_model = nullptr;
};

} // namespace Vostra::LibOrvidQt::ExperimentMvc
