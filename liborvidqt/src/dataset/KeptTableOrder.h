#pragma once
// The order of the experiment table as the chamber positions hold it, taken before a change
// that resets the table and written back afterwards as dense positions of the rows left.
// A reset under the data set's write lock cannot sort (no value can be read), so the rows'
// order has to survive in the positions until the table is sorted again.

#include <cstddef>
#include <unordered_map>

namespace Vostra::LibOrvidQt::ExperimentMvc {
class ExperimentModel;
}

namespace Vostra::LibOrvidQt::Data {

class Chamber;
class Experiment;

class KeptTableOrder {
public:
    // Ranks the chambers by position, then sub-position, then number.
    explicit KeptTableOrder(const Experiment& experiment);

    // Top-level row i of the table, in the order of its best-ranked chamber, gets position i;
    // the chambers under a pooling row get sub-positions 0, 1, ... in their rank order. The
    // positions are written through the table's position column. Chambers that came since
    // follow the others in chamber order.
    void writeInto(ExperimentMvc::ExperimentModel& table, const Experiment& experiment) const;

private:
    std::size_t rankOf(const Experiment& experiment, std::size_t chamber) const;

    std::unordered_map<const Chamber*, std::size_t> m_rank;
};

} // namespace Vostra::LibOrvidQt::Data
