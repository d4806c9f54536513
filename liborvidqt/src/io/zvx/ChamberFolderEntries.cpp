#include "ChamberFolderEntries.h"

#include "ImageHeader.h"
#include "liborvidqt/io/zvx/ZvxArchiveReaders.h"
#include "libutils/Contract.h"

namespace Vostra::LibOrvidQt::IO {

std::int64_t ChamberFolderEntries::heldBytes() const
{
    std::int64_t held = 0;
    for (const auto& entry : m_entries) {
        if (!entry) {
            continue;
        }
        held += 2 * std::int64_t{entry->size()};
        // An oversized image is refused before it is decoded; its header's sides may be anything.
        const auto size = encodedImageSize(*entry);
        if (size && size->isValid() && !isOversizedImage(*size, maximumArchiveImageSide)) {
            held += 4 * std::int64_t{size->width()} * size->height();
        }
    }
    return held;
}

void ChamberFolderEntries::read(ZvxArchive& archive, const QString& name)
{
    if (m_failure) {
        return;
    }
    try {
        m_entries.emplace_back(archive.readBytes(name));
    } catch (...) {
        m_failure = std::current_exception();
    }
}

void ChamberFolderEntries::readIfPresent(ZvxArchive& archive, const QString& name)
{
    if (m_failure) {
        return;
    }
    if (archive.hasEntry(name)) {
        read(archive, name);
    } else {
        m_entries.emplace_back();
    }
}

const boost::optional<QByteArray>& ChamberFolderEntries::next()
{
    if (m_next == m_entries.size() && m_failure) {
        std::rethrow_exception(m_failure);
    }
    VEXOR_EXPECTS(m_next < m_entries.size());
    return m_entries[m_next++];
}

const QByteArray& ChamberFolderEntries::nextRequired()
{
    const auto& entry = next();
    VEXOR_EXPECTS(entry.has_value());
    return *entry;
}

} // namespace Vostra::LibOrvidQt::IO
