#pragma once

#include <QByteArray>
#include <QImage>

namespace Vostra::LibOrvidQt::IO {

// encodePng into `png`, replacing its bytes and keeping the memory it holds for them: a saver
// that codes many images reuses the memory of those already written, since fresh memory costs
// the system a fault per page. RuntimeError as encodePng.
void encodePngInto(const QImage& image, QByteArray& png);

} // namespace Vostra::LibOrvidQt::IO
