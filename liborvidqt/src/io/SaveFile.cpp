#include "liborvidqt/io/SaveFile.h"

#include "liborvidqt/data/Channels.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Vostra::LibOrvidQt::IO {

namespace {

QString siblingName(const QString& target_path)
{
    return QStringLiteral("%1.%2.%3").arg(target_path, QUuid::createUuid().toString().left(5), temporaryFileSuffix());
}

QString lastSystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool removePath(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

// A descriptor of the file at `path`, or -1 when there is none: while it is open the file's
// pages and blocks stay allocated after its last name goes.
int holdFile(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
}

// Closing the last hold on a large file without a name frees its pages and blocks, which
// takes a while (a second or more for gigabytes): that happens on a thread of its own, after
// the save is done. Should the process end first, the system frees the file all the same.
void releaseInBackground(int descriptor)
{
    if (descriptor >= 0) {
        std::thread([descriptor] { ::close(descriptor); }).detach();
    }
}

// A save under way holds an exclusive lock on each file of its own beside the target (its
// temporary file, the kept previous content) from the moment it made it: a file of the
// temporary pattern that nobody holds belongs to a save that ended without removing it.
// The system drops the lock of a process that dies.
bool lockAsUnderWay(int descriptor)
{
    return descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

// "<target file name>.{<four lowercase hexadecimal digits>..bak", the names the saver gives.
QRegularExpression temporaryNamePattern(const QString& target_path)
{
    return QRegularExpression(QStringLiteral("\\A") + QRegularExpression::escape(QFileInfo(target_path).fileName()) +
                              QStringLiteral("\\.\\{[0-9a-f]{4}\\.") +
                              QRegularExpression::escape(temporaryFileSuffix()) + QStringLiteral("\\z"));
}

// Removes `path` when it is a regular file that no save holds, still the one opened.
bool removeIfAbandoned(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat opened {};
    struct stat named {};
    const bool abandoned = ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && lockAsUnderWay(descriptor) &&
                           ::lstat(name.constData(), &named) == 0 && named.st_ino == opened.st_ino &&
                           named.st_dev == opened.st_dev;
    const bool removed = abandoned && ::unlink(name.constData()) == 0;
    releaseInBackground(descriptor);
    return removed;
}

// The bytes written so far are handed to the disk in steps of this size.
constexpr qint64 writeBackStep = qint64{64} << 20;

} // namespace

bool syncFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

int removeAbandonedTemporaryFiles(const QString& target_path)
{
    const QFileInfo target(target_path);
    const QRegularExpression pattern = temporaryNamePattern(target_path);
    const QDir folder = target.absoluteDir();
    int removed = 0;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (pattern.match(name).hasMatch() && removeIfAbandoned(folder.filePath(name))) {
            ++removed;
        }
    }
    if (removed > 0) {
        syncFolderOf(target_path);
    }
    return removed;
}

SaveFile::SaveFile(const QString& target_path) : QFile(siblingName(target_path)), m_target_path(target_path) {}

SaveFile::~SaveFile()
{
    if (!m_settled) {
        cancel();
    }
}

bool SaveFile::openNew()
{
    // A new name is drawn when the first one is taken; a few attempts are plenty.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
            lockAsUnderWay(handle());
            return true;
        }
        if (!QFileInfo::exists(fileName())) {
            return false;
        }
        setFileName(siblingName(m_target_path));
    }
    return false;
}

qint64 SaveFile::writeData(const char* data, qint64 length)
{
    errno = 0;
    const qint64 written = QFile::writeData(data, length);
    // A write that the system cut short (a full disk, a file-size limit) leaves Qt's error
    // text unset when some bytes got through: the system's own text is the cause.
    if (written < length && errno != 0) {
        setErrorString(lastSystemError());
    }
#ifdef __linux__
    // Only a hint: the commit's fsync still makes every byte durable.
    const qint64 end = pos();
    if (written > 0 && end - m_written_back >= writeBackStep) {
        ::sync_file_range(handle(), m_written_back, end - m_written_back, SYNC_FILE_RANGE_WRITE);
        m_written_back = end;
    }
#endif
    return written;
}

bool SaveFile::flushWritten()
{
    errno = 0;
    if (flush()) {
        return true;
    }
    if (errno != 0) {
        setErrorString(lastSystemError());
    }
    return false;
}

bool SaveFile::commit()
{
    const QString temporary_path = fileName();
    if (!flush() || ::fsync(handle()) != 0) {
        m_commit_error = QStringLiteral(": the new content could not be written to disk (%1)").arg(lastSystemError());
        return false;
    }
    close();
    const int replaced = holdFile(m_target_path);
    if (std::rename(QFile::encodeName(temporary_path).constData(), QFile::encodeName(m_target_path).constData()) != 0) {
        m_commit_error = QStringLiteral(": %1; the new content is kept in %2").arg(lastSystemError(), temporary_path);
        if (replaced >= 0) {
            ::close(replaced);
        }
        m_settled = true;
        return false;
    }
    releaseInBackground(replaced);
    m_settled = true;
    setFileName(m_target_path);
    syncFolderOf(m_target_path);
    return true;
}

bool SaveFile::cancel()
{
    // Committed, or kept on purpose after a failed commit: nothing to remove.
    if (m_settled) {
        return true;
    }
    close();
    m_settled = true;
    return removePath(fileName());
}

bool PreviousTarget::keep(const QString& target_path)
{
    discard();
    m_target_path = target_path;
    m_kept_path.clear();
    m_active = true;
    if (!QFileInfo::exists(target_path)) {
        return true;
    }
    const QString kept = siblingName(target_path);
    const QByteArray source = QFile::encodeName(target_path);
    if (::link(source.constData(), QFile::encodeName(kept).constData()) != 0 && !QFile::copy(target_path, kept)) {
        m_active = false;
        return false;
    }
    m_kept_path = kept;
    m_hold = holdFile(kept);
    lockAsUnderWay(m_hold);
    return true;
}

bool PreviousTarget::restore()
{
    if (!m_active) {
        return false;
    }
    bool restored = false;
    if (m_kept_path.isEmpty()) {
        restored = removePath(m_target_path);
    } else {
        restored = std::rename(QFile::encodeName(m_kept_path).constData(),
                               QFile::encodeName(m_target_path).constData()) == 0;
    }
    if (restored) {
        syncFolderOf(m_target_path);
        m_kept_path.clear();
    }
    // When taking back failed, the kept copy is the only one of the old content: it stays.
    m_active = false;
    release();
    return restored;
}

void PreviousTarget::discard()
{
    if (m_active && !m_kept_path.isEmpty()) {
        removePath(m_kept_path);
    }
    m_active = false;
    m_kept_path.clear();
    release();
}

void PreviousTarget::release()
{
    releaseInBackground(m_hold);
    m_hold = -1;
}

PreviousTarget::~PreviousTarget()
{
    discard();
}

} // namespace Vostra::LibOrvidQt::IO
