#pragma once
// Image dimensions from an encoded image's header, before anything is decoded.

#include <QByteArray>
#include <QSize>

#include <boost/optional.hpp>

namespace Vostra::LibOrvidQt::IO {

// Width and height of a PNG or TIFF image; none for any other or a truncated header.
boost::optional<QSize> encodedImageSize(const QByteArray& bytes);

// RuntimeError naming the entry when the header is unreadable or either side is larger than
// maximumSide.
void refuseOversizedImage(const QByteArray& bytes, const QString& entryName, int maximumSide);

} // namespace Vostra::LibOrvidQt::IO
