#pragma once
// The item models of the experiment tables and the notices with which the data set brackets
// its structural edits. This first version keeps no table models yet: the notices are the
// hooks where they attach, and the table rows are worked out from the chamber positions.

#include "liborvidqt/data/Index.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"
#include "liborvidqt/population/Population.h"

#include <QList>
#include <QObject>

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

class DropletData;
class Experiment;

class DropletModelSet : public QObject {
    Q_OBJECT
public:
    DropletModelSet(const DropletData* dataSet, QObject* parent);

    void beginInsertChambers(std::size_t firstRow, std::size_t count);
    void endInsertChambers();
    // Top-level rows: unpooled chambers and poolings.
    std::size_t chamberRowCount() const;
    void beginAddPopulation();
    void endAddPopulation();
    void beginRemovePopulation(Population::Index population);
    void endRemovePopulation();
    void beginRemoveChambers(const LibOrvid::Index& lowest, const LibOrvid::Index& highest);
    void endRemoveChambers();
    void resetModels(bool renumber);

    // A pooling row gives its chambers in pooling order; a row under a pooling row the
    // pooling's chamber at that place.
    std::vector<LibOrvid::Index> chambersOf(const QList<ExperimentMvc::SortedIndex>& rows) const;
    ExperimentMvc::SortedIndex sortedIndexOf(const LibOrvid::Index& chamber) const;

public slots:
    void onExperimentLoadedOrAdded();
    void onPopulationStatisticsUpdated(Vostra::LibOrvidQt::Population::Index population);

private:
    const DropletData* m_data_set;
};

// The chambers (descending numbers: contract) cut into runs of consecutive numbers, and each
// run into groups that share their pooling or share having none.
std::vector<std::vector<LibOrvid::Index>> chamberRemovalGroups(const Experiment& experiment,
                                                               const std::vector<LibOrvid::Index>& chambers);

} // namespace Vostra::LibOrvidQt::Data
