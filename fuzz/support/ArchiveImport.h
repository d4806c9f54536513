#pragma once
// The import of a reader archive from a fuzz input: the archive is written to a file of the
// process's own temporary folder (the import reads a path) and imported from there.

#include "liborvidqt/io/zvx/ZvxImport.h"
#include "libutils/RuntimeError.h"

#include <QTemporaryDir>

#include <functional>

namespace Vostra::Fuzz {

// The path every input of this process is written to.
inline const QString& archivePath()
{
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("run.zvx"));
    return path;
}

// Writes the archive with `write` (false: it could not be written) and imports it; a refusal
// is a RuntimeError, and anything else escapes to the fuzzer.
inline void importArchive(const std::function<bool(const QString& path)>& write)
{
    if (!write(archivePath())) {
        return;
    }
    try {
        LibOrvidQt::IO::importZvxArchive(archivePath());
    } catch (const LibUtils::RuntimeError&) {
    }
}

} // namespace Vostra::Fuzz
