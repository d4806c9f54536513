#pragma once
// The item models through which the screens show the open experiment, and the notices with
// which the data set brackets its structural edits so that the attached views stay
// consistent.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"
#include "liborvidqt/population/Population.h"

#include <QList>
#include <QObject>

#include <cstddef>
#include <memory>
#include <vector>

namespace Vostra::LibOrvidQt {
class PopulationModel;
class ZoneModel;
} // namespace Vostra::LibOrvidQt

namespace Vostra::LibOrvidQt::ExperimentMvc {
class ExperimentModel;
class SortingModel;
class DataFilterModel;
class ChamberNameFilterModel;
class ResultsFilterModel;
} // namespace Vostra::LibOrvidQt::ExperimentMvc

namespace Vostra::LibOrvidQt::Data {

class Experiment;
class ExperimentDataSet;
class KeptTableOrder;

// The experiment table model with its sorting model and three column views (data, chamber
// names, results), the population model and the zone model, all children of this object.
// The models read the data set on demand; this object keeps no state besides them and the
// notices it has begun and not yet ended.
class DropletModelSet : public QObject {
    Q_OBJECT
public:
    // The data set also becomes the parent.
    explicit DropletModelSet(ExperimentDataSet* dataSet);
    ~DropletModelSet() override;

    // New top-level rows after the last one. An empty insertion announces nothing.
    void beginInsertChambers(std::size_t firstRow, std::size_t count);
    void endInsertChambers();
    // Top-level rows of the experiment table: poolings and chambers in no pooling.
    std::size_t chamberRowCount() const;
    // One population column group at the end of the table (a reset of the table while it has
    // pooling rows), one row at the end of the population table.
    void beginAddPopulation();
    void endAddPopulation();
    void beginRemovePopulation(Population::Index population);
    void endRemovePopulation();
    // The rows of one removal group (consecutive chambers that share their pooling or share
    // having none). A removal that leaves its pooling with fewer than two chambers dissolves
    // the pooling, which changes the rows around it: the table is reset instead, and the
    // positions of the rows left keep their order. Resets asked for while the removal is
    // open follow its end.
    void beginRemoveChambers(const LibOrvid::Index& lowest, const LibOrvid::Index& highest);
    void endRemoveChambers();
    // Once the data set has released its lock after removing chambers: a table that was reset
    // is sorted again as it was.
    void finishRemoval();
    // Resets the experiment table (renumbering the chamber positions from the current order
    // when asked) and the zone model.
    void resetModels(bool renumber);

    // Through the sorting model: the chambers of table rows (a pooling row gives all its
    // chambers, without repeats), and the row of a chamber.
    std::vector<LibOrvid::Index> chambersOf(const QList<ExperimentMvc::SortedIndex>& rows) const;
    ExperimentMvc::SortedIndex sortedIndexOf(const LibOrvid::Index& chamber) const;

    ExperimentMvc::DataFilterModel* dataFilterModel() const { return m_data_view; }
    ExperimentMvc::ChamberNameFilterModel* chamberNameFilterModel() const { return m_chamber_name_view; }
    ExperimentMvc::ResultsFilterModel* resultsFilterModel() const { return m_results_view; }
    PopulationModel* populationModel() const { return m_population_model; }
    ZoneModel* zoneModel() const { return m_zone_model; }

public slots:
    // Puts the table back into position order.
    void onExperimentLoadedOrAdded();
    // Every row of that population's column group changed, pooled chambers' rows included.
    void onPopulationStatisticsUpdated(Vostra::LibOrvidQt::Population::Index population);

private:
    enum class Removal { None, Rows, Reset };

    // False when the experiment table is reset instead of told of the columns.
    bool beginColumnChange();
    bool endColumnChange();
    bool dissolvesPooling(const LibOrvid::Index& lowest, const LibOrvid::Index& highest) const;
    void resetExperimentTable(bool renumber);

    ExperimentDataSet* m_data_set;
    ExperimentMvc::ExperimentModel* m_experiment_model;
    ExperimentMvc::SortingModel* m_sorting_model;
    ExperimentMvc::DataFilterModel* m_data_view;
    ExperimentMvc::ChamberNameFilterModel* m_chamber_name_view;
    ExperimentMvc::ResultsFilterModel* m_results_view;
    PopulationModel* m_population_model;
    ZoneModel* m_zone_model;

    bool m_inserting = false;
    bool m_column_reset = false;
    Removal m_removal = Removal::None;
    bool m_reset_pending = false;
    // Taken at a removal's reset, until the table is sorted again.
    std::unique_ptr<KeptTableOrder> m_kept_order;
    bool m_renumber_pending = false;
};

// The chambers (descending numbers: contract) cut into runs of consecutive numbers, and each
// run into groups that share their pooling or share having none.
std::vector<std::vector<LibOrvid::Index>> chamberRemovalGroups(const Experiment& experiment,
                                                               const std::vector<LibOrvid::Index>& chambers);

} // namespace Vostra::LibOrvidQt::Data
