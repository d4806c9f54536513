#pragma once
// Checked reading straight from the memory under a stream of a Zvr::MemoryDevice, for the
// long runs of small values (a million droplets): the checks and errors of StreamInput,
// without a call to the device for every value.

#include "io/zvr/StreamInput.h"

#include <QDataStream>
#include <QtEndian>

#include <cstdint>

namespace Vostra::LibOrvidQt::IO::Zvr {

class MemoryDevice;

class MemoryInput {
public:
    // From the stream's position; the stream reads a MemoryDevice and is good (contract).
    explicit MemoryInput(QDataStream& stream);
    // The bytes from `begin` to `end` (which stay), in that byte order; `finish` is not for
    // this one.
    MemoryInput(const char* begin, const char* end, bool bigEndian);
    MemoryInput(const MemoryInput&) = delete;
    MemoryInput& operator=(const MemoryInput&) = delete;

    // Moves the stream past what was read.
    void finish();

    std::int64_t bytesLeft() const { return m_end - m_at; }
    const char* position() const { return m_at; }
    bool isBigEndian() const { return m_bigEndian; }

    // Goes past `bytes` bytes; RuntimeError "<what> is damaged or cut short" when fewer are left.
    void skip(std::uint64_t bytes, const char* what)
    {
        if (static_cast<std::uint64_t>(bytesLeft()) < bytes) {
            throwCutShort(what);
        }
        m_at += bytes;
    }

    // A value of a Qt integer type in the stream's byte order; RuntimeError "<what> is
    // damaged or cut short" at the end of the bytes.
    template <class Value> Value read(const char* what)
    {
        if (bytesLeft() < static_cast<std::int64_t>(sizeof(Value))) {
            throwCutShort(what);
        }
        const Value value = m_bigEndian ? qFromBigEndian<Value>(m_at) : qFromLittleEndian<Value>(m_at);
        m_at += sizeof(Value);
        return value;
    }

private:
    MemoryDevice* m_device = nullptr;
    const char* m_at;
    const char* m_end;
    bool m_bigEndian;
};

// The StreamInput readers on memory.
std::int64_t readInt64(MemoryInput& input, const char* what);
std::uint64_t readUInt64(MemoryInput& input, const char* what);
std::uint64_t readListCount(MemoryInput& input, std::uint64_t minimumElementBytes, const char* what);

} // namespace Vostra::LibOrvidQt::IO::Zvr
