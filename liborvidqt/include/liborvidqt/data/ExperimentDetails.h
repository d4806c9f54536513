#pragma once

#include "liborvid/analysis/ChipType.h"
#include "libutils/VostraVersion.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <string>

namespace Vostra::LibOrvidQt::Data {

// The reader's details stored with each chamber: the experiment-level values of the import,
// with the chamber's own chip numbers.
struct ExperimentDetails {
    std::wstring experimentId;
    std::wstring softwareVersion;
    LibUtils::VostraVersion softwareVersionNumber{0, 0, 0, 3};
    std::wstring softwareCommercialName;
    std::wstring serialNumber;
    std::wstring scannerResolution;
    std::wstring userName;
    std::wstring timestamp;
    // Shown as "N/A" when absent.
    boost::optional<LibOrvid::Analysis::ChipType> chipType;
    std::wstring scannerType;
    std::wstring mixName;
    std::wstring templateName;
    bool isOfficialTemplate = false;
    std::wstring kitName;
    std::wstring chipHolderId;
    std::uint64_t chipPositionNo = 0;
    std::uint64_t holderPositionNo = 0;
};

} // namespace Vostra::LibOrvidQt::Data
