#include "liborvidqt/dataset/DropletModelSet.h"

#include "liborvidqt/dataset/DropletData.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"
#include "libutils/Contract.h"

#include <algorithm>

namespace Vostra::LibOrvidQt::Data {

DropletModelSet::DropletModelSet(const DropletData* dataSet, QObject* parent)
    : QObject(parent), m_data_set(dataSet), m_population_model(new PopulationModel(dataSet, this)),
      m_zone_model(new ZoneModel(dataSet, this))
{
    VEXOR_EXPECTS(dataSet != nullptr);
}

void DropletModelSet::beginInsertChambers(std::size_t, std::size_t) {}
void DropletModelSet::endInsertChambers() {}
void DropletModelSet::beginAddPopulation()
{
    m_population_model->beginAddPopulation();
}

void DropletModelSet::endAddPopulation()
{
    m_population_model->endAddPopulation();
}

void DropletModelSet::beginRemovePopulation(Population::Index population)
{
    m_population_model->beginRemovePopulation(population);
}

void DropletModelSet::endRemovePopulation()
{
    m_population_model->endRemovePopulation();
}

void DropletModelSet::beginRemoveChambers(const LibOrvid::Index&, const LibOrvid::Index&) {}
void DropletModelSet::endRemoveChambers() {}
void DropletModelSet::resetModels(bool)
{
    m_zone_model->reset();
}
void DropletModelSet::onExperimentLoadedOrAdded() {}
void DropletModelSet::onPopulationStatisticsUpdated(Population::Index) {}

std::size_t DropletModelSet::chamberRowCount() const
{
    const auto& experiment = m_data_set->experiment();
    std::size_t pooled = 0;
    for (const auto& pooling : experiment.poolings()) {
        pooled += pooling.size();
    }
    return experiment.chamberCount() - pooled + experiment.poolingCount();
}

std::vector<LibOrvid::Index> DropletModelSet::chambersOf(const QList<ExperimentMvc::SortedIndex>& rows) const
{
    const auto& experiment = m_data_set->experiment();
    const auto poolingAtRow = [&experiment](std::uint64_t row) -> const std::vector<LibOrvid::Index>* {
        for (const auto& pooling : experiment.poolings()) {
            if (!pooling.empty() && experiment.chamber(pooling.front()).position() == row) {
                return &pooling;
            }
        }
        return nullptr;
    };
    std::vector<LibOrvid::Index> chambers;
    for (const auto& row : rows) {
        const auto* pooling = poolingAtRow(row.parentRow().value_or(row.row()));
        if (row.parentRow()) {
            if (pooling && row.row() < pooling->size()) {
                chambers.emplace_back((*pooling)[row.row()].chamberNumber());
            }
        } else if (pooling) {
            for (const auto& chamber : *pooling) {
                chambers.emplace_back(chamber.chamberNumber());
            }
        } else {
            for (std::size_t number = 0; number < experiment.chamberCount(); ++number) {
                if (experiment.chambers()[number]->position() == row.row()) {
                    chambers.emplace_back(number);
                }
            }
        }
    }
    return chambers;
}

ExperimentMvc::SortedIndex DropletModelSet::sortedIndexOf(const LibOrvid::Index& chamber) const
{
    const auto& experiment = m_data_set->experiment();
    const auto position = experiment.chamber(chamber).position();
    if (const auto pooling = experiment.poolingGroupOf(chamber)) {
        const auto& members = experiment.poolings()[*pooling];
        const auto place = std::find_if(members.begin(), members.end(), [&chamber](const LibOrvid::Index& member) {
            return member.chamberNumber() == chamber.chamberNumber();
        });
        return ExperimentMvc::SortedIndex(static_cast<std::uint64_t>(place - members.begin()), position);
    }
    return ExperimentMvc::SortedIndex(position);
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
