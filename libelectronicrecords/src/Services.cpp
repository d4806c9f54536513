/*
 * Holds the process-wide service pointers; until a user service is set, the run counts as
 * unregulated.
 */
#include "libelectronicrecords/Services.h"

namespace Vostra::LibElectronicRecords {

IUserService* userService = nullptr;
IFileService* fileService = nullptr;

bool isRegulatedRun()
{
    return userService != nullptr && userService->isRegulated();
}

const std::string acceptedDataServiceVersion = "1.0.264.3";

} // namespace Vostra::LibElectronicRecords
