#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>

namespace Vostra::LibOrvidQt::Data {

// One channel image of a chamber: an image, or the PNG file an experiment file stored it
// as, decoded on first use only (once, whichever thread asks first), so that opening a
// large experiment does not decode images nobody looks at. Copies share the image.
class ChamberImage {
public:
    // Implicit: every image is a chamber image.
    ChamberImage(QImage image);
    // A PNG file, decoded when the image is first asked for.
    static ChamberImage fromPng(QByteArray png);

    // The image; a PNG file that does not decode gives a null image.
    const QImage& image() const;
    // The PNG file the image was read from, as it was; null for an image given decoded.
    const QByteArray& storedPng() const;

private:
    struct Shared;
    explicit ChamberImage(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
};

} // namespace Vostra::LibOrvidQt::Data
