#pragma once
// The import of a reader archive from a fuzz input: the archive is written to a file of the
// process's own temporary folder (the import reads a path), imported from there, and what
// the import accepts is installed in a data set.

#include "DataSetInstall.h"

#include "liborvidqt/io/zvx/ZvxImport.h"

#include <QTemporaryDir>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace Vostra::Fuzz {

// The path every input of this process is written to.
inline const QString& archivePath()
{
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("run.zvx"));
    return path;
}

// Writes the archive with `write` (false: it could not be written), imports it and installs
// the experiment in a data set (installInDataSet). The import
// refuses an archive with an exception: a RuntimeError, or the JSON reader's or the standard
// conversions' own error where the format says so. A broken contract ends the process (the
// fuzzer keeps the input).
inline void importArchive(const std::function<bool(const QString& path)>& write)
{
    if (!write(archivePath())) {
        return;
    }
    std::optional<LibOrvidQt::Data::ExperimentContent> content;
    try {
        content.emplace(LibOrvidQt::IO::importZvxArchive(archivePath()));
    } catch (const std::exception&) {
        return;
    }
    installInDataSet(std::move(*content));
}

} // namespace Vostra::Fuzz
