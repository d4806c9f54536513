#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>

namespace Vostra::LibOrvidQt::Data {

// One channel image of a chamber: an image, or the PNG file an experiment file stored it
// as, decoded on first use only (once, whichever thread asks first), so that opening a
// large experiment does not decode images nobody looks at. Copies share the image.
//
// A stored PNG file is not copied: the image shares the memory it lies in (the whole
// experiment file as it was read) with every other image of that memory, which lives as
// long as one of them. It stays after decoding too: a share of one block frees nothing on
// its own, and saving an image that did not change writes its stored file unchanged.
class ChamberImage {
public:
    // Implicit: every image is a chamber image.
    ChamberImage(QImage image);
    // The PNG file of `size` bytes at `offset` in `memory`, decoded when the image is first
    // asked for. The memory does not change any more.
    static ChamberImage fromPng(std::shared_ptr<const char[]> memory, qint64 offset, int size);

    // The image; a PNG file that does not decode gives a null image.
    const QImage& image() const;
    // The PNG file the image was read from, as it was, without a copy: valid as long as this
    // image or a copy of it is. Null for an image given decoded.
    const QByteArray& storedPng() const;

private:
    struct Shared;
    explicit ChamberImage(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
};

} // namespace Vostra::LibOrvidQt::Data
