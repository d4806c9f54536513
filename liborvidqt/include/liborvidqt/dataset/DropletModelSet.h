#pragma once
// The item models of the open experiment and the notices with which the data set brackets
// its structural edits. This first version holds the population and zone models; the
// experiment table models attach to the chamber notices, and until they do the table rows
// are worked out from the chamber positions.

#include "liborvidqt/data/Index.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"
#include "liborvidqt/population/Population.h"

#include <QList>
#include <QObject>

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvidQt {
class PopulationModel;
class ZoneModel;
} // namespace Vostra::LibOrvidQt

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
    // The zone model is reset too.
    void resetModels(bool renumber);

    PopulationModel* populationModel() const { return m_population_model; }
    ZoneModel* zoneModel() const { return m_zone_model; }

    // A pooling row gives its chambers in pooling order; a row under a pooling row the
    // pooling's chamber at that place.
    std::vector<LibOrvid::Index> chambersOf(const QList<ExperimentMvc::SortedIndex>& rows) const;
    ExperimentMvc::SortedIndex sortedIndexOf(const LibOrvid::Index& chamber) const;

public slots:
    void onExperimentLoadedOrAdded();
    void onPopulationStatisticsUpdated(Vostra::LibOrvidQt::Population::Index population);

private:
    const DropletData* m_data_set;
    PopulationModel* m_population_model;
    ZoneModel* m_zone_model;
};

// The chambers (descending numbers: contract) cut into runs of consecutive numbers, and each
// run into groups that share their pooling or share having none.
std::vector<std::vector<LibOrvid::Index>> chamberRemovalGroups(const Experiment& experiment,
                                                               const std::vector<LibOrvid::Index>& chambers);

} // namespace Vostra::LibOrvidQt::Data
