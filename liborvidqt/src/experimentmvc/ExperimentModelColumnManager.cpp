/*
 * Translates a column number of the experiment table into its description and the channel or
 * population it belongs to. The first columns come first, then one block per channel, then one
 * block per population; dividing the offset gives the block and the remainder the column within
 * it. Channel ids and population count are cached, so the layout changes only through
 * refreshColumnLayout.
 */
#include "liborvidqt/experimentmvc/ExperimentModelColumnManager.h"

#include "liborvidqt/dataset/DropletData.h"
#include "liborvidqt/experimentmvc/ExperimentModelColumns.h"
#include "libutils/Contract.h"

namespace Vostra::LibOrvidQt::ExperimentMvc {

ExperimentModelColumnManager::ExperimentModelColumnManager(const Data::DropletData* dataSet)
    : m_data_set(dataSet), m_first_columns(ExperimentModelColums::createFirstColumns()),
      m_channel_columns(ExperimentModelColums::createChannelColumns()),
      m_population_columns(ExperimentModelColums::createPopulationColumns())
{
    VEXOR_EXPECTS(dataSet != nullptr);
    refreshColumnLayout();
}

void ExperimentModelColumnManager::refreshColumnLayout()
{
    m_channel_ids = m_data_set->channelIds();
    m_population_count = m_data_set->populationCount();
}

int ExperimentModelColumnManager::firstColumnCount() const
{
    // The list was built for the service of this run, which does not change.
    return static_cast<int>(m_first_columns.size());
}

int ExperimentModelColumnManager::columnCount() const
{
    return firstColumnCount() + channelColumnCount * channelCount() + populationColumnCount * populationCount();
}

// Has no upper limit: a column beyond the table also counts as a population column, so callers
// check the range themselves.
bool ExperimentModelColumnManager::isPopulationColumn(int column) const
{
    return column >= firstColumnCount() + channelColumnCount * channelCount();
}

// For a channel column the key holds the channel's id, for a population column the population's
// number. With 8 first columns, 2 channels of 3 columns and 8 columns per population, column 12
// has offset 4 and belongs to the second channel (4 / 3 = 1), and column 25 has population offset
// 11 and belongs to population 1.
Population::Index ExperimentModelColumnManager::columnKey(int column) const
{
    if (isFirstColumn(column)) {
        return noColumnKey;
    }
    const int offset = column - firstColumnCount();
    if (!isPopulationColumn(column)) {
        return Population::Index{m_channel_ids.at(static_cast<std::size_t>(offset / channelColumnCount))};
    }
    const int populationOffset = offset - channelColumnCount * channelCount();
    return Population::Index{static_cast<std::size_t>(populationOffset / populationColumnCount)};
}

// Both ends are inclusive.
std::pair<int, int> ExperimentModelColumnManager::populationColumnRange(Population::Index population) const
{
    const int first = firstColumnCount() + channelColumnCount * channelCount() +
                      populationColumnCount * static_cast<int>(population.position);
    return {first, first + populationColumnCount - 1};
}

const ColumnData& ExperimentModelColumnManager::columnData(int column) const
{
    VEXOR_EXPECTS(column >= 0 && column < columnCount());
    if (isFirstColumn(column)) {
        return m_first_columns[static_cast<std::size_t>(column)];
    }
    const int offset = column - firstColumnCount();
    if (!isPopulationColumn(column)) {
        return m_channel_columns[static_cast<std::size_t>(offset % channelColumnCount)];
    }
    const int populationOffset = offset - channelColumnCount * channelCount();
    return m_population_columns[static_cast<std::size_t>(populationOffset % populationColumnCount)];
}

} // namespace Vostra::LibOrvidQt::ExperimentMvc
