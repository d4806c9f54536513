#include "liborvidqt/io/zvx/ZvxArchive.h"

#include "libutils/RegularFile.h"
#include "libutils/RuntimeError.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/unzip.h>

#include <QHash>

#include <algorithm>

namespace Vostra::LibOrvidQt::IO {

namespace {

struct EntryPlace {
    unz64_file_pos position{};
    std::int64_t declaredSize = 0;
};

[[noreturn]] void refuse(const QString& message)
{
    throw LibUtils::RuntimeError(message.toStdWString());
}

} // namespace

struct ZvxArchive::Impl {
    QString path;
    QuaZip zip;
    QStringList names;
    QHash<QString, EntryPlace> places;

    explicit Impl(const QString& archivePath) : path(archivePath), zip(archivePath) {}

    // Opens `file`, a file of `handle` (the archive's own zip or another one on its file), on
    // the entry; its declared size. The refusals of readBytes. Reads only the index.
    std::int64_t openEntry(QuaZip& handle, QuaZipFile& file, const QString& name) const
    {
        const auto found = places.constFind(name);
        if (found == places.constEnd()) {
            refuse(QStringLiteral("Missing archive entry ") + name);
        }
        if (found->declaredSize > maximumEntrySize) {
            refuse(QStringLiteral("Archive entry too large: ") + name);
        }
        auto place = found->position;
        if (!handle.goToFirstFile() || unzGoToFilePos64(handle.getUnzFile(), &place) != UNZ_OK) {
            refuse(QStringLiteral("Unable to read archive entry ") + name);
        }
        if (!file.open(QIODevice::ReadOnly)) {
            refuse(QStringLiteral("Unable to read archive entry ") + name);
        }
        return found->declaredSize;
    }

    void indexEntries()
    {
        std::int64_t total = 0;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFileInfo64 info;
            EntryPlace place;
            if (!zip.getCurrentFileInfo(&info) || unzGetFilePos64(zip.getUnzFile(), &place.position) != UNZ_OK) {
                refuse(QStringLiteral("Unable to open file ") + path);
            }
            place.declaredSize = static_cast<std::int64_t>(std::min<quint64>(info.uncompressedSize, INT64_MAX));
            total += std::min<std::int64_t>(place.declaredSize, maximumTotalSize + 1);
            if (total > maximumTotalSize) {
                refuse(QStringLiteral("Archive entries too large in total at entry ") + info.name);
            }
            names.push_back(info.name);
            // The first of two entries with one name is the one every lookup finds.
            if (!places.contains(info.name)) {
                places.insert(info.name, place);
            }
        }
        if (zip.getZipError() != UNZ_OK && zip.getZipError() != UNZ_END_OF_LIST_OF_FILE) {
            refuse(QStringLiteral("Unable to open file ") + path);
        }
    }
};

ZvxArchive::ZvxArchive(const QString& path, NameEncoding encoding) : m_impl(path)
{
    LibUtils::refuseNonRegularFile(path.toStdWString());
    if (encoding == NameEncoding::Utf8) {
        m_impl->zip.setFileNameCodec("UTF-8");
    }
    if (!m_impl->zip.open(QuaZip::mdUnzip)) {
        refuse(QStringLiteral("Unable to open file ") + path);
    }
    m_impl->indexEntries();
}

ZvxArchive::~ZvxArchive()
{
    m_impl->zip.close();
}

const QString& ZvxArchive::path() const
{
    return m_impl->path;
}

const QStringList& ZvxArchive::entryNames() const
{
    return m_impl->names;
}

bool ZvxArchive::hasEntry(const QString& name) const
{
    return m_impl->places.contains(name);
}

std::int64_t ZvxArchive::declaredSize(const QString& name) const
{
    const auto found = m_impl->places.constFind(name);
    return found == m_impl->places.constEnd() ? 0 : found->declaredSize;
}

QByteArray ZvxArchive::readPrefix(const QString& name, int length)
{
    QuaZipFile file(&m_impl->zip);
    const auto declared = m_impl->openEntry(m_impl->zip, file, name);
    QByteArray bytes(static_cast<int>(std::min<std::int64_t>(length, declared)), Qt::Uninitialized);
    qint64 total = 0;
    while (total < bytes.size()) {
        const qint64 read = file.read(bytes.data() + total, bytes.size() - total);
        if (read < 0) {
            refuse(QStringLiteral("Unable to read archive entry ") + name);
        }
        if (read == 0) {
            break;
        }
        total += read;
    }
    bytes.truncate(static_cast<int>(total));
    return bytes;
}

namespace {

// The bytes of the entry `file` is open on, whose directory declares `declaredSize`.
QByteArray inflateOpenedZvxEntry(QuaZipFile& file, std::int64_t declaredSize, const QString& name)
{
    // The entry inflates straight into its buffer, never more than the declared size: one
    // byte beyond it refuses the entry without inflating further.
    const auto limit = static_cast<qint64>(declaredSize);
    QByteArray bytes(static_cast<int>(limit), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        char beyond = 0;
        const qint64 read = total < limit ? file.read(bytes.data() + total, limit - total) : file.read(&beyond, 1);
        if (read < 0) {
            refuse(QStringLiteral("Unable to read archive entry ") + name);
        }
        if (read == 0) {
            break;
        }
        if (total == limit) {
            refuse(QStringLiteral("Archive entry larger than declared: ") + name);
        }
        total += read;
    }
    bytes.truncate(static_cast<int>(total));
    file.close();
    if (file.getZipError() != UNZ_OK) {
        refuse(QStringLiteral("Unable to read archive entry ") + name);
    }
    return bytes;
}

} // namespace

QByteArray ZvxArchive::readBytes(const QString& name)
{
    QuaZipFile file(&m_impl->zip);
    const auto declaredSize = m_impl->openEntry(m_impl->zip, file, name);
    return inflateOpenedZvxEntry(file, declaredSize, name);
}

QByteArray ZvxArchive::readBytesOnOwnHandle(const QString& name) const
{
    // Found in the index first, so that an entry the archive lacks is refused as readBytes
    // refuses it, without opening anything.
    if (!hasEntry(name)) {
        refuse(QStringLiteral("Missing archive entry ") + name);
    }
    QuaZip handle(m_impl->path);
    if (!handle.open(QuaZip::mdUnzip)) {
        refuse(QStringLiteral("Unable to read archive entry ") + name);
    }
    QByteArray bytes;
    {
        QuaZipFile file(&handle);
        const auto declaredSize = m_impl->openEntry(handle, file, name);
        bytes = inflateOpenedZvxEntry(file, declaredSize, name);
    }
    handle.close();
    return bytes;
}

QString ZvxArchive::readText(const QString& name)
{
    return QString::fromUtf8(readBytes(name));
}

} // namespace Vostra::LibOrvidQt::IO
