#include "liborvidqt/dataset/DropletModelSet.h"

#include "KeptTableOrder.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/ChamberNameFilterModel.h"
#include "liborvidqt/experimentmvc/DataFilterModel.h"
#include "liborvidqt/experimentmvc/ExperimentModel.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "liborvidqt/experimentmvc/ResultsFilterModel.h"
#include "liborvidqt/experimentmvc/SortingModel.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"
#include "libutils/Contract.h"

#include <gsl/narrow>

#include <algorithm>
#include <utility>

namespace Vostra::LibOrvidQt::Data {

DropletModelSet::DropletModelSet(ExperimentDataSet* dataSet)
    : QObject(dataSet), m_data_set(dataSet), m_experiment_model(new ExperimentMvc::ExperimentModel(dataSet, this)),
      m_sorting_model(new ExperimentMvc::SortingModel(this)), m_data_view(nullptr), m_chamber_name_view(nullptr),
      m_results_view(nullptr), m_population_model(nullptr), m_zone_model(nullptr)
{
    VEXOR_EXPECTS(dataSet != nullptr);
    m_sorting_model->setSourceModel(m_experiment_model);
    m_data_view = new ExperimentMvc::DataFilterModel(dataSet, this);
    m_data_view->setSourceModel(m_sorting_model);
    m_chamber_name_view = new ExperimentMvc::ChamberNameFilterModel(this);
    m_chamber_name_view->setSourceModel(m_sorting_model);
    m_results_view = new ExperimentMvc::ResultsFilterModel(dataSet, this);
    m_results_view->setSourceModel(m_sorting_model);
    m_population_model = new PopulationModel(dataSet, this);
    m_zone_model = new ZoneModel(dataSet, this);
    connect(m_experiment_model, &ExperimentMvc::ExperimentModel::valueModified, dataSet,
            &ExperimentDataSet::onPopulationUpdated);
}

DropletModelSet::~DropletModelSet() = default;

void DropletModelSet::beginInsertChambers(std::size_t firstRow, std::size_t count)
{
    const auto first = gsl::narrow<int>(firstRow);
    const auto rows = gsl::narrow<int>(count);
    m_inserting = rows > 0;
    if (m_inserting) {
        m_experiment_model->beginInsertChambers(first, rows);
    }
}

void DropletModelSet::endInsertChambers()
{
    if (std::exchange(m_inserting, false)) {
        m_experiment_model->endInsertChambers();
    }
}

std::size_t DropletModelSet::chamberRowCount() const
{
    return gsl::narrow<std::size_t>(m_experiment_model->rowCount());
}

bool DropletModelSet::beginColumnChange()
{
    // Columns come and go per parent row: announced under the root only, they would be
    // missing (or left over) under the pooling rows, so with poolings the table is reset.
    VEXOR_EXPECTS(!m_column_reset);
    m_column_reset = m_data_set->experiment().poolingCount() > 0;
    if (m_column_reset) {
        m_experiment_model->beginReset();
    }
    return !m_column_reset;
}

bool DropletModelSet::endColumnChange()
{
    if (std::exchange(m_column_reset, false)) {
        m_experiment_model->endReset();
        return false;
    }
    return true;
}

void DropletModelSet::beginAddPopulation()
{
    if (beginColumnChange()) {
        m_experiment_model->beginInsertPopulationColumns();
    }
    m_population_model->beginAddPopulation();
}

void DropletModelSet::endAddPopulation()
{
    if (endColumnChange()) {
        m_experiment_model->endInsertPopulationColumns();
    }
    m_population_model->endAddPopulation();
}

void DropletModelSet::beginRemovePopulation(Population::Index population)
{
    if (beginColumnChange()) {
        m_experiment_model->beginRemovePopulationColumns();
    }
    m_population_model->beginRemovePopulation(population);
}

void DropletModelSet::endRemovePopulation()
{
    if (endColumnChange()) {
        m_experiment_model->endRemovePopulationColumns();
    }
    m_population_model->endRemovePopulation();
}

bool DropletModelSet::dissolvesPooling(const LibOrvid::Index& lowest, const LibOrvid::Index& highest) const
{
    const auto& experiment = m_data_set->experiment();
    const auto pooling = experiment.poolingGroupOf(lowest);
    if (!pooling) {
        return false;
    }
    const auto removed = highest.chamberNumber() - lowest.chamberNumber() + 1;
    return experiment.poolings()[*pooling].size() < removed + 2;
}

void DropletModelSet::beginRemoveChambers(const LibOrvid::Index& lowest, const LibOrvid::Index& highest)
{
    VEXOR_EXPECTS(m_removal == Removal::None);
    VEXOR_EXPECTS(lowest.chamberNumber() <= highest.chamberNumber());
    if (m_kept_order || dissolvesPooling(lowest, highest)) {
        // Once reset under the lock the table is in no sorted order until it is sorted again,
        // and only the positions keep the order: every later group of the removal is a reset
        // as well, so that removed rows do not renumber from the unsorted rows.
        m_kept_order = std::make_unique<KeptTableOrder>(m_data_set->experiment());
        m_removal = Removal::Reset;
        m_experiment_model->beginReset();
    } else {
        m_removal = Removal::Rows;
        m_experiment_model->beginRemoveChambers(lowest, highest);
    }
}

void DropletModelSet::endRemoveChambers()
{
    const auto removal = std::exchange(m_removal, Removal::None);
    VEXOR_EXPECTS(removal != Removal::None);
    if (removal == Removal::Rows) {
        m_experiment_model->endRemoveChambers();
    } else {
        m_experiment_model->endReset();
        // Removed rows renumber the positions; a reset has to do so itself.
        m_kept_order->writeInto(*m_experiment_model, m_data_set->experiment());
    }
    if (std::exchange(m_reset_pending, false)) {
        resetModels(std::exchange(m_renumber_pending, false));
    }
}

void DropletModelSet::finishRemoval()
{
    if (!std::exchange(m_kept_order, nullptr)) {
        return;
    }
    if (m_sorting_model->sortColumn() >= 0) {
        // The sort in force, on rows that can be read again.
        m_sorting_model->invalidate();
        m_sorting_model->renumberPositions();
    }
}

void DropletModelSet::resetExperimentTable(bool renumber)
{
    m_experiment_model->beginReset();
    m_experiment_model->endReset();
    if (renumber) {
        m_sorting_model->renumberPositions();
    }
}

void DropletModelSet::resetModels(bool renumber)
{
    if (m_removal != Removal::None) {
        // A reset inside a removal would end before the rows go; it follows the removal.
        m_reset_pending = true;
        m_renumber_pending = m_renumber_pending || renumber;
        return;
    }
    resetExperimentTable(renumber);
    m_zone_model->reset();
}

std::vector<LibOrvid::Index> DropletModelSet::chambersOf(const QList<ExperimentMvc::SortedIndex>& rows) const
{
    const auto chambers = m_sorting_model->chambersOf(rows);
    return std::vector<LibOrvid::Index>(chambers.begin(), chambers.end());
}

ExperimentMvc::SortedIndex DropletModelSet::sortedIndexOf(const LibOrvid::Index& chamber) const
{
    return m_sorting_model->sortedIndexOf(chamber);
}

void DropletModelSet::onExperimentLoadedOrAdded()
{
    m_sorting_model->enforceSortOnPosition();
}

void DropletModelSet::onPopulationStatisticsUpdated(Population::Index population)
{
    // Only the table's own picture of the experiment is read: the notice may come queued
    // while a writer on another thread holds the experiment.
    if (population.position >= static_cast<std::size_t>(m_experiment_model->populationCount())) {
        // A late notice of a population that has gone since.
        return;
    }
    const auto range = m_experiment_model->populationColumnRange(population);
    const auto first = gsl::narrow<int>(range.first);
    const auto last = gsl::narrow<int>(range.second);
    const auto refresh = [this, first, last](const QModelIndex& parent) {
        const auto rows = m_experiment_model->rowCount(parent);
        if (rows > 0) {
            emit m_experiment_model->dataChanged(m_experiment_model->index(0, first, parent),
                                                 m_experiment_model->index(rows - 1, last, parent), {});
        }
    };
    refresh({});
    // Pooled chambers show their statistics in their own rows under the pooling row.
    const auto poolings = gsl::narrow<int>(m_experiment_model->groups().size());
    for (int pooling = 0; pooling < poolings; ++pooling) {
        refresh(m_experiment_model->index(pooling, 0));
    }
}

std::vector<std::vector<LibOrvid::Index>> chamberRemovalGroups(const Experiment& experiment,
                                                               const std::vector<LibOrvid::Index>& chambers)
{
    VEXOR_EXPECTS(std::is_sorted(chambers.begin(), chambers.end(), [](const auto& a, const auto& b) {
        return a.chamberNumber() > b.chamberNumber();
    }));
    std::vector<std::vector<LibOrvid::Index>> groups;
    for (const auto& chamber : chambers) {
        const bool joins = !groups.empty() && groups.back().back().chamberNumber() == chamber.chamberNumber() + 1 &&
                           experiment.poolingGroupOf(groups.back().back()) == experiment.poolingGroupOf(chamber);
        if (!joins) {
            groups.emplace_back();
        }
        groups.back().push_back(chamber);
    }
    return groups;
}

} // namespace Vostra::LibOrvidQt::Data
