#pragma once
// A reader archive (.zvx) opened for reading: a zip file whose entry names use "\" as the
// folder separator. The entry list is indexed once, so looking an entry up costs no walk
// through the archive, and every read is bounded: an entry larger than maximumEntrySize, or an
// archive whose entries add up to more than maximumTotalSize, is refused before anything is
// inflated, and inflating stops at the limit whatever the archive's directory claims.

#include "libutils/Pimpl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Vostra::LibOrvidQt::IO {

class ZvxArchive {
public:
    static constexpr std::int64_t maximumEntrySize = std::int64_t{512} * 1024 * 1024;
    static constexpr std::int64_t maximumTotalSize = std::int64_t{16} * 1024 * 1024 * 1024;

    enum class NameEncoding { Utf8, ArchiveDefault };

    // Opens the archive and indexes its entries. RuntimeError "Unable to open file <path>"
    // when it is no readable zip archive, and a RuntimeError naming the entry when an entry
    // or the whole archive is over the limits. A folder, a FIFO or a device is refused at once,
    // without opening it: "Unable to open file <path>: not a regular file".
    explicit ZvxArchive(const QString& path, NameEncoding encoding = NameEncoding::Utf8);
    ~ZvxArchive();
    ZvxArchive(const ZvxArchive&) = delete;
    ZvxArchive& operator=(const ZvxArchive&) = delete;

    const QString& path() const;
    // Every entry name, in the archive's own order.
    const QStringList& entryNames() const;
    // Exact, case-sensitive.
    bool hasEntry(const QString& name) const;
    // The uncompressed size the archive's directory declares for the entry (the most its bytes
    // inflate to); 0 for an entry the archive lacks.
    std::int64_t declaredSize(const QString& name) const;
    // The entry's bytes; RuntimeError naming the entry when the archive lacks it, when it is
    // over the size limit or does not inflate.
    QByteArray readBytes(const QString& name);
    // readBytes through a zip handle of its own on the archive's file, with the same bounds and
    // refusals: unlike every other read, several may run at once, on any threads, so that
    // entries inflate side by side. A file replaced or gone since the archive was opened is
    // "Unable to read archive entry <name>" or the refusal of what it now holds.
    QByteArray readBytesOnOwnHandle(const QString& name) const;
    // At most the first `length` bytes of the entry, inflating no further (a header read
    // before the whole entry); the errors of readBytes.
    QByteArray readPrefix(const QString& name, int length);
    // The entry's text read as UTF-8 (malformed bytes become replacement characters).
    QString readText(const QString& name);

private:
    struct Impl;
    etl::utils::pimpl<Impl> m_impl;
};

// The archive operations by their shared names.
inline bool archiveHasEntry(const ZvxArchive& archive, const QString& name)
{
    return archive.hasEntry(name);
}
inline QString readArchiveText(ZvxArchive& archive, const QString& name)
{
    return archive.readText(name);
}

} // namespace Vostra::LibOrvidQt::IO
