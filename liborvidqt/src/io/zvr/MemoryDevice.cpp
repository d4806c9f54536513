#include "io/zvr/MemoryDevice.h"

#include "libutils/Contract.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Vostra::LibOrvidQt::IO::Zvr {

MemoryDevice::MemoryDevice(const char* data, qint64 size) : m_data(data), m_size(size)
{
    VEXOR_EXPECTS(size >= 0 && (data != nullptr || size == 0));
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

QByteArray MemoryDevice::view(qint64 offset, qint64 length) const
{
    VEXOR_EXPECTS(offset >= 0 && length >= 0 && offset <= m_size - length);
    VEXOR_EXPECTS(length <= std::numeric_limits<int>::max());
    return QByteArray::fromRawData(m_data + offset, static_cast<int>(length));
}

qint64 MemoryDevice::readData(char* into, qint64 maximum)
{
    const qint64 count = std::min(maximum, m_size - pos());
    if (count <= 0) {
        return 0;
    }
    std::memcpy(into, m_data + pos(), static_cast<std::size_t>(count));
    return count;
}

qint64 MemoryDevice::writeData(const char*, qint64)
{
    return -1;
}

} // namespace Vostra::LibOrvidQt::IO::Zvr
