#pragma once

#include <cstdint>

namespace Vostra::LibElectronicRecords {

// The rights a user can hold. The numeric values are stored and compared, keep them.
enum class Permission : std::int32_t {
    EditScannerSettings = 0,
    RunExperiment = 1,
    CreateTemplate = 2,
    AnalyseExperiment = 3,
    ValidateExperiment = 4,
    InvalidateExperiment = 5,
    GeneratePdfReport = 6,
    ExportData = 7,
    ManageUsers = 8,
};

} // namespace Vostra::LibElectronicRecords
