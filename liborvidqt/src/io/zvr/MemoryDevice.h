#pragma once
// A read-only device over bytes in memory (a file read whole), with sizes beyond 2 GiB, so
// that the readers can refer to parts of them instead of copying them.

#include "io/zvr/SharedBytes.h"

#include <QIODevice>

namespace Vostra::LibOrvidQt::IO::Zvr {

class MemoryDevice : public QIODevice {
public:
    // Opens itself read-only and unbuffered.
    explicit MemoryDevice(SharedBytes bytes);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }

    const SharedBytes& bytes() const { return m_bytes; }

protected:
    qint64 readData(char* into, qint64 maximum) override;
    qint64 writeData(const char* from, qint64 length) override;

private:
    SharedBytes m_bytes;
};

} // namespace Vostra::LibOrvidQt::IO::Zvr
