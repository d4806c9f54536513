/*
 * Holds a chamber picture that is either given ready-made or decoded from PNG bytes the first time
 * image() asks for it. The once_flag in the shared state makes concurrent first calls decode one
 * time and wait for the same result.
 */
#include "liborvidqt/data/ChamberImage.h"

#include "libutils/Contract.h"

#include <mutex>

namespace Vostra::LibOrvidQt::Data {

struct ChamberImage::Shared {
    // Keeps the bytes that `png` shows.
    std::shared_ptr<const char[]> memory;
    QByteArray png;
    std::once_flag decoded;
    QImage image;
};

ChamberImage::ChamberImage(QImage image) : m_shared(std::make_shared<Shared>())
{
    m_shared->image = std::move(image);
    // Uses up the flag, so that image() doesn't run its decoder and overwrite this picture.
    std::call_once(m_shared->decoded, [] {});
}

ChamberImage::ChamberImage(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

ChamberImage ChamberImage::fromPng(std::shared_ptr<const char[]> memory, qint64 offset, int size)
{
    VEXOR_EXPECTS(memory != nullptr && offset >= 0 && size > 0);
    auto shared = std::make_shared<Shared>();
    // Must come before the move below, which empties `memory`.
    shared->png = QByteArray::fromRawData(memory.get() + offset, size);
    shared->memory = std::move(memory);
    return ChamberImage(std::move(shared));
}

const QImage& ChamberImage::image() const
{
    Shared& shared = *m_shared;
    std::call_once(shared.decoded, [&shared] { shared.image = QImage::fromData(shared.png, "PNG"); });
    return shared.image;
}

const QByteArray& ChamberImage::storedPng() const
{
    return m_shared->png;
}

} // namespace Vostra::LibOrvidQt::Data
