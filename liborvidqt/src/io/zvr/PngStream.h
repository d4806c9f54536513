#pragma once
// Chamber images as the experiment file holds them: complete PNG files one after the other,
// each delimited only by its own end chunk.

#include "liborvidqt/data/Experiment.h"

#include <QByteArray>
#include <QDataStream>
#include <QImage>

#include <cstdint>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

// Signature, header chunk and end chunk.
constexpr std::uint64_t pngMinimumBytes = 8 + 25 + 12;

// The image as a PNG file, saved with the quality 80.
QByteArray encodePng(const QImage& image);

// The bytes of one PNG file from the stream, found by walking its chunks up to the end
// chunk. RuntimeError for anything but a PNG file, or for one whose header asks for an
// image larger than a chamber image can be.
QByteArray readPng(QDataStream& stream);

// For every chamber, the PNG files of its images, encoded on all cores.
std::vector<std::vector<QByteArray>> encodeChamberImages(const Data::ChamberList& chambers);

// Decodes every file on all cores, keeping the nesting. RuntimeError naming the first
// file that does not decode.
std::vector<std::vector<QImage>> decodePngFiles(const std::vector<std::vector<QByteArray>>& files);

} // namespace Vostra::LibOrvidQt::IO
