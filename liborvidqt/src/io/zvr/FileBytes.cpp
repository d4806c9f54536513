#include "io/zvr/FileBytes.h"

#include "libutils/RegularFile.h"
#include "libutils/RuntimeError.h"
#include "pipeline/ParallelLoop.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace Vostra::LibOrvidQt::IO::Zvr {

namespace {

// One read call takes at most this much; with positional reads, each slice of this size is
// read on a thread of its own.
constexpr qint64 sliceBytes = qint64{1} << 26;

[[noreturn]] void fileBecameShorter()
{
    throw LibUtils::RuntimeError(L"the file became shorter while it was read");
}

#ifdef Q_OS_UNIX
// The file's bytes from `offset` on, read without moving the file's position, so that the
// slices of one open file can be read side by side.
void readAt(int handle, char* into, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t got = pread(handle, into, static_cast<std::size_t>(length), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw LibUtils::RuntimeError(QString::fromStdString(std::generic_category().message(errno)).toStdWString());
        }
        if (got == 0) {
            fileBecameShorter();
        }
        into += got;
        offset += got;
        length -= got;
    }
}

void readWhole(QFile& file, SharedBytes& bytes)
{
    const int handle = file.handle();
    const qint64 slices = (bytes.size() + sliceBytes - 1) / sliceBytes;
    DropletPipeline::forEachPositionInParallel(static_cast<std::size_t>(slices), [&](std::size_t slice) {
        const qint64 offset = static_cast<qint64>(slice) * sliceBytes;
        readAt(handle, bytes.writable() + offset, std::min(sliceBytes, bytes.size() - offset), offset);
    });
}
#else
void readWhole(QFile& file, SharedBytes& bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 got = file.read(bytes.writable() + done, std::min(sliceBytes, bytes.size() - done));
        if (got < 0) {
            throw LibUtils::RuntimeError(file.errorString().toStdWString());
        }
        if (got == 0) {
            fileBecameShorter();
        }
        done += got;
    }
}
#endif

} // namespace

SharedBytes readFileBytes(const QString& path)
{
    LibUtils::refuseNonRegularFile(path.toStdWString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw LibUtils::RuntimeError(L"Unable to open file " + path.toStdWString());
    }
    SharedBytes bytes(file.size());
    try {
        readWhole(file, bytes);
    } catch (const LibUtils::RuntimeError& error) {
        throw LibUtils::RuntimeError(L"Unable to open file " + path.toStdWString() + L": " + error.wideMessage());
    }
    return bytes;
}

} // namespace Vostra::LibOrvidQt::IO::Zvr
