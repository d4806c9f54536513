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

// The eight bytes every PNG file starts with.
constexpr char pngSignature[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

// Signature, header chunk and end chunk.
constexpr std::uint64_t pngMinimumBytes = 8 + 25 + 12;

// The type of the private ancillary chunk, without data, that marks the PNG file of a null
// image (a channel image that an archive lacked or could not decode): the file holds one
// black grey pixel for any other decoder, and readPng gives back a null image.
constexpr char nullImageChunkType[5] = "nuLl";

// The image as a PNG file. Grey images (8 or 16 bits, the chamber images) are coded for
// speed: every row against the row above and Huffman coding alone, which on noisy camera
// images costs a few percent of size against the slowest levels. Other formats are saved by
// Qt with the quality 80; a null image as the marked file of one pixel.
QByteArray encodePng(const QImage& image);

// The PNG file at the stream's position, found by walking its chunks up to the end chunk,
// as a chamber image decoded when first shown; the stream moves past it. The stream reads a
// Zvr::MemoryDevice (contract), and the image keeps that device's bytes instead of a copy.
// The chunks' checksums are left to checkStoredPngFiles. RuntimeError for anything but a
// PNG file, or for one whose header asks for an image larger than a chamber image can be.
// The marked file of a null image gives a null image.
Data::ChamberImage readPng(QDataStream& stream);

// Tests the checksum of every chunk of the stored images (per chamber), on all cores.
// RuntimeError naming the first file with a damaged chunk.
void checkStoredPngFiles(const std::vector<std::vector<Data::ChamberImage>>& images);

} // namespace Vostra::LibOrvidQt::IO
