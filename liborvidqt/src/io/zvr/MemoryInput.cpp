#include "io/zvr/MemoryInput.h"

#include "io/zvr/MemoryDevice.h"
#include "libutils/Contract.h"

namespace Vostra::LibOrvidQt::IO::Zvr {

namespace {

MemoryDevice& memoryDevice(QDataStream& stream)
{
    auto* device = dynamic_cast<MemoryDevice*>(stream.device());
    VEXOR_EXPECTS(device != nullptr && stream.status() == QDataStream::Ok);
    return *device;
}

} // namespace

MemoryInput::MemoryInput(QDataStream& stream)
    : m_device(&memoryDevice(stream)), m_at(m_device->bytes().data() + m_device->pos()),
      m_end(m_device->bytes().data() + m_device->size()), m_bigEndian(stream.byteOrder() == QDataStream::BigEndian)
{
}

MemoryInput::MemoryInput(const char* begin, const char* end, bool bigEndian)
    : m_at(begin), m_end(end), m_bigEndian(bigEndian)
{
    VEXOR_EXPECTS(begin <= end);
}

void MemoryInput::finish()
{
    VEXOR_EXPECTS(m_device != nullptr);
    m_device->seek(m_at - m_device->bytes().data());
}

std::int64_t readInt64(MemoryInput& input, const char* what)
{
    return input.read<qint64>(what);
}

std::uint64_t readUInt64(MemoryInput& input, const char* what)
{
    return input.read<quint64>(what);
}

std::uint64_t readListCount(MemoryInput& input, std::uint64_t minimumElementBytes, const char* what)
{
    const std::uint64_t count = input.read<quint32>(what);
    return checkedCount(count, input.bytesLeft(), minimumElementBytes, what);
}

} // namespace Vostra::LibOrvidQt::IO::Zvr
