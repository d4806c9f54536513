#pragma once
// A read-only device over bytes held elsewhere (a mapped file, a buffer), with sizes beyond
// 2 GiB, so that the readers can hand out parts of it without copying them.

#include <QByteArray>
#include <QIODevice>

namespace Vostra::LibOrvidQt::IO::Zvr {

class MemoryDevice : public QIODevice {
public:
    // The bytes must outlive the device; it opens itself read-only and unbuffered.
    MemoryDevice(const char* data, qint64 size);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

    // The `length` bytes from `offset` (both within the device), shared, not copied: valid
    // as long as the bytes under the device are.
    QByteArray view(qint64 offset, qint64 length) const;
    const char* data() const { return m_data; }

protected:
    qint64 readData(char* into, qint64 maximum) override;
    qint64 writeData(const char* from, qint64 length) override;

private:
    const char* m_data;
    qint64 m_size;
};

} // namespace Vostra::LibOrvidQt::IO::Zvr
