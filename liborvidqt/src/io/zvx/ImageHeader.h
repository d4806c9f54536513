#pragma once
// Image dimensions from an encoded image's header, before anything is decoded.

#include <QByteArray>
#include <QSize>

#include <boost/optional.hpp>

namespace Vostra::LibOrvidQt::IO {

// Width and height of a PNG or TIFF image; none for any other or a truncated header.
boost::optional<QSize> encodedImageSize(const QByteArray& bytes);

// Either side larger than `maximumSide`, or more pixels than maximumArchiveImagePixels.
bool isOversizedImage(const QSize& size, int maximumSide);

// RuntimeError naming the entry when the header is unreadable or the image oversized.
void refuseOversizedImage(const QByteArray& bytes, const QString& entryName, int maximumSide);

} // namespace Vostra::LibOrvidQt::IO
