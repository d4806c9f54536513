#include "ChamberFolderEntries.h"

#include "libutils/Contract.h"

namespace Vostra::LibOrvidQt::IO {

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
