#include "liborvidqt/data/ChamberImage.h"

#include <mutex>

namespace Vostra::LibOrvidQt::Data {

struct ChamberImage::Shared {
    QByteArray png;
    std::once_flag decoded;
    QImage image;
};

ChamberImage::ChamberImage(QImage image) : m_shared(std::make_shared<Shared>())
{
    m_shared->image = std::move(image);
    std::call_once(m_shared->decoded, [] {});
}

ChamberImage::ChamberImage(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

ChamberImage ChamberImage::fromPng(QByteArray png)
{
    auto shared = std::make_shared<Shared>();
    shared->png = std::move(png);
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
