#pragma once
// The rows of the droplet-level files as bytes, and the files they are streamed into.

#include "libutils/Point.h"

#include <QFile>
#include <QSharedPointer>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Vostra::LibOrvidQt::IO::Impl {

// One CSV line of a droplet: x, y, the values in the order given and the index, in decimal,
// joined by ", " and ended by "\n". Built in place: a row reused for the droplets of a chamber
// allocates once.
class DropletRow {
public:
    void start(const LibUtils::Point<std::int32_t, 2>& position);
    void value(std::uint64_t fluorescence);
    void finish(std::size_t index);
    std::string_view text() const { return m_text; }

private:
    template <class Integer> void appendNumber(Integer number);

    std::string m_text;
};

// A file created or truncated and written through a buffer of its own: "Unable to write into "
// + path when it cannot be opened, written or closed. A file left without close() is closed
// without a word (the export has failed already).
class DropletFile {
public:
    explicit DropletFile(const QString& path);
    DropletFile(const DropletFile&) = delete;
    DropletFile& operator=(const DropletFile&) = delete;

    void append(std::string_view bytes);
    void close();

private:
    void flush();

    QString m_path;
    QSharedPointer<QFile> m_file;
    std::string m_buffer;
};

} // namespace Vostra::LibOrvidQt::IO::Impl
