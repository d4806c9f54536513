#pragma once
// The process-wide handles on the services chosen at start-up. They are set once, before
// any other thread uses them, and do not own their objects.

#include "libelectronicrecords/IFileService.h"
#include "libelectronicrecords/IUserService.h"

#include <string>

namespace Vostra::LibElectronicRecords {

extern IUserService* userService;
extern IFileService* fileService;

// Whether this run's user service is a regulated one; no service installed counts as
// research mode.
bool isRegulatedRun();

// The Data Service version this program accepts.
extern const std::string acceptedDataServiceVersion;

} // namespace Vostra::LibElectronicRecords
