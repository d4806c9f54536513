#pragma once
// Image dimensions from an encoded image's header, before anything is decoded.

#include <QByteArray>
#include <QSize>

#include <boost/optional.hpp>

#include <cstdint>

namespace Vostra::LibOrvidQt::IO {

// Width and height of a PNG or TIFF image; none for any other or a truncated header.
boost::optional<QSize> encodedImageSize(const QByteArray& bytes);

// How many leading bytes of an encoded image its size is read from: a PNG's or a TIFF's
// header lies within them, so that a header is read without inflating the whole entry.
constexpr int imageHeaderBytes = 4096;

// The memory an image takes when the import decodes it into its 8-bit grey display image:
// what the chamber keeps, and what the decoder's own image takes meanwhile when it decodes to
// another format (none for 8-bit grey and palette PNGs, which decode straight to one byte a
// pixel).
struct DecodedImageBytes {
    std::int64_t kept = 0;
    std::int64_t decoding = 0;
};

// From the header of an encoded image whose size encodedImageSize gives.
DecodedImageBytes decodedImageBytes(const QByteArray& header, const QSize& size);

// Either side larger than `maximumSide`, or more pixels than maximumArchiveImagePixels.
bool isOversizedImage(const QSize& size, int maximumSide);

// RuntimeError naming the entry when the header is unreadable or the image oversized.
void refuseOversizedImage(const QByteArray& bytes, const QString& entryName, int maximumSide);

} // namespace Vostra::LibOrvidQt::IO
