#include "io/zvr/MemoryDevice.h"

#include <algorithm>
#include <cstring>

namespace Vostra::LibOrvidQt::IO::Zvr {

MemoryDevice::MemoryDevice(SharedBytes bytes) : m_bytes(std::move(bytes))
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 MemoryDevice::readData(char* into, qint64 maximum)
{
    const qint64 count = std::min(maximum, m_bytes.size() - pos());
    if (count <= 0) {
        return 0;
    }
    std::memcpy(into, m_bytes.data() + pos(), static_cast<std::size_t>(count));
    return count;
}

qint64 MemoryDevice::writeData(const char*, qint64)
{
    return -1;
}

} // namespace Vostra::LibOrvidQt::IO::Zvr
