#include "KeptTableOrder.h"

#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/experimentmvc/ExperimentModel.h"
#include "liborvidqt/experimentmvc/SortingModel.h"

#include <QString>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

namespace {

struct TableRow {
    std::size_t rank = 0;
    int row = 0;
    // (rank, row under the pooling row) of a pooling's chambers.
    std::vector<std::pair<std::size_t, int>> children;
};

} // namespace

KeptTableOrder::KeptTableOrder(const Experiment& experiment)
{
    const auto& chambers = experiment.chambers();
    std::vector<std::size_t> numbers(chambers.size());
    std::iota(numbers.begin(), numbers.end(), std::size_t{0});
    std::stable_sort(numbers.begin(), numbers.end(), [&chambers](std::size_t a, std::size_t b) {
        return std::make_tuple(chambers[a]->position(), chambers[a]->subPosition()) <
               std::make_tuple(chambers[b]->position(), chambers[b]->subPosition());
    });
    for (std::size_t rank = 0; rank < numbers.size(); ++rank) {
        m_rank.emplace(chambers[numbers[rank]].get(), rank);
    }
}

std::size_t KeptTableOrder::rankOf(const Experiment& experiment, std::size_t chamber) const
{
    const auto found = m_rank.find(experiment.chambers().at(chamber).get());
    return found != m_rank.end() ? found->second : m_rank.size() + chamber;
}

void KeptTableOrder::writeInto(ExperimentMvc::ExperimentModel& table, const Experiment& experiment) const
{
    const auto& groups = table.groups();
    std::vector<TableRow> rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        TableRow entry;
        entry.row = row;
        if (static_cast<std::size_t>(row) < groups.size()) {
            const auto& members = groups[static_cast<std::size_t>(row)];
            for (std::size_t place = 0; place < members.size(); ++place) {
                entry.children.emplace_back(rankOf(experiment, members[place].chamberNumber()), static_cast<int>(place));
            }
            std::sort(entry.children.begin(), entry.children.end());
            entry.rank = entry.children.empty() ? m_rank.size() + experiment.chamberCount() : entry.children.front().first;
        } else {
            entry.rank = rankOf(experiment, table.chamberOfTopLevelRow(row));
        }
        rows.push_back(std::move(entry));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const TableRow& a, const TableRow& b) { return a.rank < b.rank; });

    constexpr int positionColumn = ExperimentMvc::SortingModel::PositionColumn;
    for (std::size_t position = 0; position < rows.size(); ++position) {
        const auto& entry = rows[position];
        if (entry.children.empty()) {
            table.setData(table.index(entry.row, positionColumn), QStringLiteral("%1-0").arg(position));
            continue;
        }
        const auto parent = table.index(entry.row, 0);
        for (std::size_t sub = 0; sub < entry.children.size(); ++sub) {
            table.setData(table.index(entry.children[sub].second, positionColumn, parent),
                          QStringLiteral("%1-%2").arg(position).arg(sub));
        }
    }
}

} // namespace Vostra::LibOrvidQt::Data
