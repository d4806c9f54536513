#pragma once

#include "io/zvr/SharedBytes.h"

#include <QString>

namespace Vostra::LibOrvidQt::IO::Zvr {

// The whole content of a file, read once into memory of its own: what is parsed from it (and
// a checksum of it) stays exactly what was read, whatever happens to the file meanwhile.
// Large files are read in slices side by side. Files beyond 2 GiB are read too.
//
// RuntimeError "Unable to open file <path>" when the file cannot be opened, with ": " and
// the cause when it cannot be read whole; "Unable to open file <path>: not a regular file" at once,
// without opening it, for a folder, a FIFO or a device.
SharedBytes readFileBytes(const QString& path);

} // namespace Vostra::LibOrvidQt::IO::Zvr
