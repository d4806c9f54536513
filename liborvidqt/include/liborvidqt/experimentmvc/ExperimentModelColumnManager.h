#pragma once
// The column layout of the experiment table: the first columns, then three columns per
// channel in ascending channel id, then eight columns per population.

#include "liborvidqt/experimentmvc/ColumnData.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt::Data {
class DropletData;
}

namespace Vostra::LibOrvidQt::ExperimentMvc {

class ExperimentModelColumnManager {
public:
    static constexpr int channelColumnCount = 3;
    static constexpr int populationColumnCount = 8;

    // The lists are built here, once; the channels and populations are taken from the data
    // set (not null: contract) now and at every refreshColumnLayout.
    explicit ExperimentModelColumnManager(const Data::DropletData* dataSet);

    // 10 with the validity columns of a regulated run, else 8.
    int firstColumnCount() const;
    int columnCount() const;
    int channelCount() const { return static_cast<int>(m_channel_ids.size()); }
    int populationCount() const { return static_cast<int>(m_population_count); }
    // The channel id of a channel column, the population index of a population column,
    // noColumnKey for a first column.
    Population::Index columnKey(int column) const;
    bool isFirstColumn(int column) const { return column < firstColumnCount(); }
    bool isChannelColumn(int column) const { return !isFirstColumn(column) && !isPopulationColumn(column); }
    bool isPopulationColumn(int column) const;
    // First and last column of the population's group.
    std::pair<int, int> populationColumnRange(Population::Index population) const;
    // The description of a column below columnCount (contract).
    const ColumnData& columnData(int column) const;

protected:
    // Takes the channel ids and the population count of the experiment anew; the model calls
    // it inside its structure notices, so that its column count follows them.
    void refreshColumnLayout();
    const Data::DropletData* dataSet() const { return m_data_set; }

private:
    const Data::DropletData* m_data_set;
    std::vector<ColumnData> m_first_columns;
    std::vector<ColumnData> m_channel_columns;
    std::vector<ColumnData> m_population_columns;
    std::vector<std::size_t> m_channel_ids;
    std::size_t m_population_count = 0;
};

} // namespace Vostra::LibOrvidQt::ExperimentMvc
