#pragma once
// The entries one chamber is built from, read from the archive on the importing thread (an
// archive handle serves one thread) so that the chamber can be built on a worker thread.

#include "liborvidqt/io/zvx/ZvxArchive.h"

#include <QByteArray>
#include <QString>

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

class ChamberFolderEntries {
public:
    // Reads the entry; after a failed read nothing more is read, and the failure waits for
    // its turn in next().
    void read(ZvxArchive& archive, const QString& name);
    // Like read, for an entry the folder may lack: none in its place then.
    void readIfPresent(ZvxArchive& archive, const QString& name);
    bool readFailed() const { return static_cast<bool>(m_failure); }
    // The memory the entries hold while the chamber is built: twice their bytes (an entry and
    // what it is parsed into), and four bytes a pixel for each image among them (as its
    // header gives its size).
    std::int64_t heldBytes() const;

    // The entries in the order they were read: the failure of a read is rethrown at its
    // place, after the entries read before it were taken, as if each were read when taken.
    const boost::optional<QByteArray>& next();
    // The next entry, read with read().
    const QByteArray& nextRequired();

private:
    std::vector<boost::optional<QByteArray>> m_entries;
    std::exception_ptr m_failure;
    std::size_t m_next = 0;
};

} // namespace Vostra::LibOrvidQt::IO
