#include "io/zvr/SharedBytes.h"

#include "libutils/Contract.h"
#include "libutils/LargeBuffer.h"

#include <cstddef>
#include <new>

namespace Vostra::LibOrvidQt::IO::Zvr {

namespace {

// Large blocks are mapped in huge pages where the system allows it: filled once and then
// read by many threads, a block of 4 KiB pages costs more in page faults and address
// translation than reading the file itself. Small blocks stay on the heap, where the
// address sanitizer watches their bounds.
constexpr qint64 mappedFromBytes = qint64{32} << 20;

std::shared_ptr<char[]> newMemory(qint64 size)
{
    VEXOR_EXPECTS(size >= 0);
    if (size < mappedFromBytes) {
        return std::shared_ptr<char[]>(new char[static_cast<std::size_t>(size)]);
    }
    const auto bytes = static_cast<std::size_t>(size);
    void* block = LibUtils::allocateLargeBuffer(bytes);
    if (!block) {
        throw std::bad_alloc();
    }
    return std::shared_ptr<char[]>(static_cast<char*>(block),
                                   [bytes](char* memory) { LibUtils::releaseLargeBuffer(memory, bytes); });
}

} // namespace

SharedBytes::SharedBytes(qint64 size) : m_memory(newMemory(size)), m_size(size) {}

SharedBytes::SharedBytes(QByteArray bytes) : m_size(bytes.size())
{
    // The array's own bytes, kept by the deleter; the cast is sound because nothing writes
    // to them through the handle once it is shared.
    char* data = bytes.data();
    m_memory = std::shared_ptr<char[]>(data, [kept = std::move(bytes)](char*) {});
}

} // namespace Vostra::LibOrvidQt::IO::Zvr
