// Reader archives (.zvx) imported from the zip file's own bytes: the container (directory,
// local headers, declared and inflated sizes, names) as a damaged or hostile archive has it.

#include "ArchiveImport.h"
#include "QuietLog.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Vostra::Fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Vostra::Fuzz::importArchive([data, size](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == static_cast<qint64>(size);
    });
    return 0;
}
