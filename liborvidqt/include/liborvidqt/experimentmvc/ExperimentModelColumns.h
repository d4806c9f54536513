#pragma once
// The column catalogue of the experiment table: the first columns (identity and sample of a
// chamber), the three columns repeated for every channel and the eight repeated for every
// population.

#include "liborvidqt/experimentmvc/ColumnData.h"

#include <vector>

namespace Vostra::LibOrvidQt::ExperimentMvc::ExperimentModelColums {

// Ten columns when the running user service is regulated (with the two validity check
// boxes), else eight.
std::vector<ColumnData> createFirstColumns();
// "Type", "C_ref stock (cp/uL)", "Dilution".
std::vector<ColumnData> createChannelColumns();
// "Dilution", "C (cp/uL)" (the main column), "Nb Pos", "Nb Neg", "Separability Score",
// "C_min (cp/uL)", "C_max (cp/uL)", "Relative Uncertainty (CI 95%)".
std::vector<ColumnData> createPopulationColumns();

ColumnData createPositionColumn();
ColumnData createColumnDataType();
ColumnData createColumnDataConcentration();
ColumnData createColumnDataRefDilution();

} // namespace Vostra::LibOrvidQt::ExperimentMvc::ExperimentModelColums
