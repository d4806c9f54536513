#pragma once
// The import of a reader archive from a fuzz input: the archive is written to a file of the
// process's own temporary folder (the import reads a path) and imported from there.

#include "liborvidqt/io/zvx/ZvxImport.h"

#include <QTemporaryDir>

#include <exception>
#include <functional>

namespace Vostra::Fuzz {

// The path every input of this process is written to.
inline const QString& archivePath()
{
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("run.zvx"));
    return path;
}

// Writes the archive with `write` (false: it could not be written) and imports it. The import
// refuses an archive with an exception: a RuntimeError, or the JSON reader's or the standard
// conversions' own error where the format says so. A broken contract ends the process (the
// fuzzer keeps the input).
inline void importArchive(const std::function<bool(const QString& path)>& write)
{
    if (!write(archivePath())) {
        return;
    }
    try {
        LibOrvidQt::IO::importZvxArchive(archivePath());
    } catch (const std::exception&) {
    }
}

} // namespace Vostra::Fuzz
