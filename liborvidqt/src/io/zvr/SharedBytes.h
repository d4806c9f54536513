#pragma once

#include <QByteArray>

#include <memory>

namespace Vostra::LibOrvidQt::IO::Zvr {

// Bytes in memory that what is read from them may keep (the stored chamber images keep the
// experiment file they lie in). Copies share the bytes.
class SharedBytes {
public:
    SharedBytes() = default;
    // `size` bytes of new memory, not set: the one who asked for them fills them through
    // `writable` before sharing them.
    explicit SharedBytes(qint64 size);
    // The bytes of `bytes`, which are kept.
    explicit SharedBytes(QByteArray bytes);

    const char* data() const { return m_memory.get(); }
    char* writable() { return m_memory.get(); }
    qint64 size() const { return m_size; }
    // The handle that keeps the bytes.
    std::shared_ptr<const char[]> memory() const { return m_memory; }

private:
    std::shared_ptr<char[]> m_memory;
    qint64 m_size = 0;
};

} // namespace Vostra::LibOrvidQt::IO::Zvr
