#pragma once
// PNG files of chamber pictures coded for speed, as the experiment file codes its images.

#include <QByteArray>
#include <QImage>

namespace Vostra::LibOrvidQt::IO {

// The image (not null) as a PNG file: a grey image (8 or 16 bits) with every row coded against
// the row above and Huffman coding alone, a few percent larger than Qt's slowest levels and
// many times faster on noisy camera pictures; any other format through Qt. RuntimeError when
// the image cannot be coded.
QByteArray encodeFastPng(const QImage& image);

} // namespace Vostra::LibOrvidQt::IO
