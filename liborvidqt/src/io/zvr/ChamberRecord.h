#pragma once
// The chamber record of the experiment file, with the experiment details it carries.

#include "liborvidqt/data/Chamber.h"

#include <QByteArray>
#include <QDataStream>

#include <cstdint>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

// The droplets of a record where the stream's memory holds them, checked but not parsed yet.
struct StoredDroplets {
    const char* begin = nullptr;
    const char* end = nullptr;
    std::uint64_t count = 0;
    bool bigEndian = true;
    std::uint64_t version = 0;
};

// A chamber record as read, its droplets and images not yet taken from the stream's memory:
// once all records are read, the droplets of all chambers are parsed and the images checked
// side by side.
struct ChamberRecord {
    std::wstring chipId;
    std::wstring chamberId;
    std::wstring sampleName;
    std::wstring chamberContext;
    Data::ChannelSamples samples;
    StoredDroplets storedDroplets;
    // Empty until parseDroplets.
    std::vector<LibOrvid::Droplet> droplets;
    Data::ArtifactPositions artifacts;
    std::uint64_t group = 0;
    std::uint64_t rank = 0;
    std::wstring source;
    // One image per channel of `samples` in ascending order, or none, as the stored PNG
    // files in the stream's device; their chunks are not checked yet.
    std::vector<Data::ChamberImage> images;
    Data::ExperimentDetails details;
    LibOrvid::Analysis::ChamberQuality quality;
    int validity = 0;
};

// The chamber's images in the record's order, one per channel of its samples in ascending
// order; none for a chamber without any image. RuntimeError when only some channels have one.
std::vector<const Data::ChamberImage*> chamberImagesToWrite(const Data::Chamber& chamber);

// A record of the current format in its coded parts: the elements before the images, then
// those after them. The images go between the two as PNG files (encodePng).
struct CodedChamberRecord {
    QByteArray head;
    QByteArray tail;
};
// RuntimeError for a chamber the format cannot hold.
CodedChamberRecord codeChamberRecord(const Data::Chamber& chamber);

// One record of format `version` (15 to 23). RuntimeError for a record that the data model
// cannot hold or that the stream does not complete. The record refers to the memory of the
// stream's device (a Zvr::MemoryDevice, contract), which must outlive parseDroplets.
ChamberRecord readChamberRecord(QDataStream& stream, std::uint64_t version);
// The record's droplets from its stored droplets (which were checked: no error is left).
void parseDroplets(ChamberRecord& record);

// The chamber of a record.
Data::Chamber makeChamber(ChamberRecord&& record);

void writeExperimentDetails(QDataStream& stream, const Data::ExperimentDetails& details);
Data::ExperimentDetails readExperimentDetails(QDataStream& stream, std::uint64_t version);

// The texts of the validity states 0, 1 and 2.
const std::vector<QString>& validityStatusNames();

} // namespace Vostra::LibOrvidQt::IO
