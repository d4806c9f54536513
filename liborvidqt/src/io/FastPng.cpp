#include "liborvidqt/io/FastPng.h"

#include "io/zvr/PngStream.h"
#include "libutils/Contract.h"

namespace Vostra::LibOrvidQt::IO {

QByteArray encodeFastPng(const QImage& image)
{
    VEXOR_EXPECTS(!image.isNull());
    return encodePng(image);
}

} // namespace Vostra::LibOrvidQt::IO
