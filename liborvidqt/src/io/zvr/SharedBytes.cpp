#include "io/zvr/SharedBytes.h"

#include "libutils/Contract.h"

#include <QtGlobal>

#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace Vostra::LibOrvidQt::IO::Zvr {

namespace {

#ifdef Q_OS_LINUX
// Large blocks are mapped in huge pages where the system allows it: filled once and then
// read by many threads, a block of 4 KiB pages costs more in page faults and address
// translation than reading the file itself. Small blocks stay on the heap, where the
// address sanitizer watches their bounds.
constexpr qint64 hugePageBytes = qint64{2} << 20;
constexpr qint64 mappedFromBytes = qint64{32} << 20;

std::shared_ptr<char[]> newMemory(qint64 size)
{
    VEXOR_EXPECTS(size >= 0);
    if (size < mappedFromBytes) {
        return std::shared_ptr<char[]>(new char[static_cast<std::size_t>(size)]);
    }
    const auto mapped = static_cast<std::size_t>((size + hugePageBytes - 1) / hugePageBytes * hugePageBytes);
    void* block = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        throw std::bad_alloc();
    }
    madvise(block, mapped, MADV_HUGEPAGE);
    return std::shared_ptr<char[]>(static_cast<char*>(block), [mapped](char* bytes) { munmap(bytes, mapped); });
}
#else
std::shared_ptr<char[]> newMemory(qint64 size)
{
    VEXOR_EXPECTS(size >= 0);
    return std::shared_ptr<char[]>(new char[static_cast<std::size_t>(size)]);
}
#endif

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
