#include "io/zvr/FileBytes.h"

#include "libutils/RuntimeError.h"

#include <algorithm>

namespace Vostra::LibOrvidQt::IO::Zvr {

namespace {

// Read in pieces: one read call takes at most this much.
constexpr qint64 readPieceBytes = qint64{1} << 28;

[[noreturn]] void failToRead(const QString& path, const QString& reason)
{
    throw LibUtils::RuntimeError(L"Unable to open file " + path.toStdWString() + L": " + reason.toStdWString());
}

} // namespace

FileBytes::FileBytes(const QString& path, Kind kind) : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly)) {
        throw LibUtils::RuntimeError(L"Unable to open file " + path.toStdWString());
    }
    m_size = m_file.size();
    if (m_size == 0) {
        return;
    }
    if (kind == Kind::Mapped) {
        m_mapped = m_file.map(0, m_size);
    }
    if (m_mapped != nullptr) {
        m_data = reinterpret_cast<const char*>(m_mapped);
    } else {
        readCopy(path);
    }
}

FileBytes::~FileBytes()
{
    if (m_mapped != nullptr) {
        m_file.unmap(m_mapped);
    }
}

void FileBytes::readCopy(const QString& path)
{
    m_copy.reset(new char[static_cast<std::size_t>(m_size)]);
    qint64 done = 0;
    while (done < m_size) {
        const qint64 got = m_file.read(m_copy.get() + done, std::min(readPieceBytes, m_size - done));
        if (got < 0) {
            failToRead(path, m_file.errorString());
        }
        if (got == 0) {
            failToRead(path, QStringLiteral("the file became shorter while it was read"));
        }
        done += got;
    }
    m_data = m_copy.get();
}

} // namespace Vostra::LibOrvidQt::IO::Zvr
