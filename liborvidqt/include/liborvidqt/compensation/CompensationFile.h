#pragma once
// Compensation files (".zvm"): the JSON form of a compensation, always normalised.

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/data/vocabulary/ScanningParameters.h"

#include <string>

namespace Vostra::LibOrvid {

// Paths are wide texts, encoded as UTF-8 for the file system.

// The compensation of a file, read for an experiment with these parameters. RuntimeError
// "Unable to parse matrix: " + cause, also for a file that is missing, unreadable or larger
// than 1 MiB.
Compensation readCompensationFile(const std::wstring& path, const ScanningParameters& parameters);

// readCompensationFile, named after the path's last component (with its extension).
CompensationWithName loadCompensationFile(const std::wstring& path, const ScanningParameters& parameters);

// Writes the normalised JSON form to the file, creating it or replacing its content.
// RuntimeError "Unable to open file <path>: <cause>" when the file cannot be opened or written.
void saveCompensationFile(const Compensation& compensation, const ScanningParameters& parameters,
                          const std::wstring& path);

} // namespace Vostra::LibOrvid
