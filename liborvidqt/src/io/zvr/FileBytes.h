#pragma once

#include <QFile>
#include <QString>

#include <memory>

namespace Vostra::LibOrvidQt::IO::Zvr {

// The whole content of a file, to be parsed in place. Mapped, the bytes cost no copy but
// are the file's own pages; a private copy stays exactly what was read whatever happens to
// the file meanwhile (a checksum of it is the checksum of what is parsed). Files beyond
// 2 GiB are read either way.
class FileBytes {
public:
    enum class Kind { Mapped, PrivateCopy };

    // RuntimeError "Unable to open file <path>" when the file cannot be opened, with ": "
    // and the system's reason when it cannot be read.
    FileBytes(const QString& path, Kind kind);
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    const char* data() const { return m_data; }
    qint64 size() const { return m_size; }

private:
    void readCopy(const QString& path);

    QFile m_file;
    std::unique_ptr<char[]> m_copy;
    uchar* m_mapped = nullptr;
    const char* m_data = nullptr;
    qint64 m_size = 0;
};

} // namespace Vostra::LibOrvidQt::IO::Zvr
