#pragma once

#include <QFile>
#include <QString>

namespace Vostra::LibOrvidQt::IO {

// The temporary file of one save, beside its target: "<target>.<5 characters of a new
// uuid text>..bak". Unless it was committed or deliberately kept, it is removed when the
// object goes, whatever ended the save (an error, an exception, a cancellation). While it is
// open, the save holds a lock on it, so that another save of the target leaves it alone. A
// write the system refuses gives the system's text as errorString().
class SaveFile : public QFile {
    Q_OBJECT

public:
    explicit SaveFile(const QString& target_path);
    ~SaveFile() override;

    const QString& targetPath() const { return m_target_path; }

    // Creates a new, empty file for reading and writing under a fresh name; a file that
    // happens to have the name already is never reused.
    bool openNew();

    // Hands every byte written so far to the system; false, with the system's reason as
    // errorString(), when it refuses them (a full disk, a file-size limit).
    bool flushWritten();

    // Makes the written bytes durable, then replaces the target in one atomic rename and
    // makes the rename durable. The target is never removed first: should the rename fail,
    // the old target is untouched, the temporary file is kept and commitError() says where.
    bool commit();

    // Removes the temporary file, unless it was committed or kept after a failed commit.
    bool cancel();

    // After a failed commit: the reason and where the new content was kept.
    const QString& commitError() const { return m_commit_error; }

protected:
    // Writes, and every few tens of megabytes starts the system writing the bytes so far to
    // disk, so that the commit has little left to wait for.
    qint64 writeData(const char* data, qint64 length) override;

private:
    QString m_target_path;
    QString m_commit_error;
    qint64 m_written_back = 0;
    bool m_settled = false;
};

// A second name for the target's current bytes, kept while a replaced file may still have
// to be taken back. Without a previous target, taking back means removing the new one.
class PreviousTarget {
public:
    // Keeps the target's current content under a name beside it (a hard link, or a copy
    // where the file system has none). False when that failed.
    bool keep(const QString& target_path);

    // Puts the kept content back over the target, atomically; removes the target when
    // there was none before.
    bool restore();

    // Forgets the kept content.
    void discard();

    // Where the previous content is kept; empty when the target did not exist.
    const QString& keptPath() const { return m_kept_path; }

    ~PreviousTarget();

private:
    // Lets go of the kept content's descriptor (and lock); the system frees a file without
    // a name in the background.
    void release();

    QString m_target_path;
    QString m_kept_path;
    int m_hold = -1;
    bool m_active = false;
};

// Removes the temporary files that earlier saves of `target_path` left beside it (saves that
// were killed, or whose commit failed): regular files named "<target file name>.{" + four
// lowercase hexadecimal digits + "..bak" that no save under way holds. A file of any other
// name, a link or a folder is never touched. Returns how many were removed.
int removeAbandonedTemporaryFiles(const QString& target_path);

// Flushes the folder entry of `path` to disk (after a rename or an unlink in it).
bool syncFolderOf(const QString& path);

} // namespace Vostra::LibOrvidQt::IO
