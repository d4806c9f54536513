#pragma once
// Chamber images as the experiment file holds them: complete PNG files one after the other,
// each delimited only by its own end chunk.

#include "liborvidqt/data/ChamberImage.h"

#include <QByteArray>
#include <QDataStream>
#include <QImage>

#include <cstdint>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

// Signature, header chunk and end chunk.
constexpr std::uint64_t pngMinimumBytes = 8 + 25 + 12;

// The image as a PNG file. Grey images (8 or 16 bits, the chamber images) are coded for
// speed: every row against the row above and Huffman coding alone, which on noisy camera
// images costs a few percent of size against the slowest levels. Other formats are saved by
// Qt with the quality 80.
QByteArray encodePng(const QImage& image);

// The bytes of one PNG file at the stream's position, found by walking its chunks up to the
// end chunk; the stream moves past them. The stream reads a Zvr::MemoryDevice (contract), and
// the result shares that device's bytes. RuntimeError for anything but a PNG file, or for one
// whose header asks for an image larger than a chamber image can be.
QByteArray readPng(QDataStream& stream);

// The files as chamber images of their own (copied, decoded when first shown), keeping the
// nesting; the checksums of their chunks are tested on all cores. RuntimeError naming the
// first file with a damaged chunk.
std::vector<std::vector<Data::ChamberImage>> storePngFiles(const std::vector<std::vector<QByteArray>>& files);

} // namespace Vostra::LibOrvidQt::IO
