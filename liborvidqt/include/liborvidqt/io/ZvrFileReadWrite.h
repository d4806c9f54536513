#pragma once

#include "liborvidqt/data/Experiment.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QDataStream;

namespace Vostra::LibOrvidQt::IO {

// An experiment file as read, with the MD5 checksum of exactly the bytes that were parsed.
struct ChecksummedContent {
    Data::ExperimentContent content;
    std::wstring checksum;
};

// The application's experiment file (".zvr"): one Qt data stream (version 16, big-endian)
// headed by its format version. Format 23 is written; formats 15 to 23 are read, older ones
// converted to the current data model on the way.
//
// Every failure to read, a damaged, truncated or foreign file included, is a RuntimeError
// "Unable to open file <path>: <cause>" ("Unable to open file <path>" alone when the file
// cannot be opened); a read returns the whole content or nothing.
class ZvrFileReadWrite {
public:
    static constexpr std::uint64_t currentVersion = 23;
    static constexpr std::uint64_t oldestVersion = 15;

    // The file is read once into memory of its own (large files in slices on all cores) and
    // parsed there; the chamber images keep their stored bytes in that memory, decoded when
    // first shown.
    static Data::ExperimentContent read(const QString& path);
    // As read, with the checksum of the bytes parsed, for the check against the checksum
    // registered in regulated mode: the memory the file was read into is hashed while it is
    // parsed.
    static ChecksummedContent readWithChecksum(const QString& path);
    // Parses a whole file from the stream, whose device must hold nothing else after it
    // (its version is set here). Failures are RuntimeErrors without the file's context.
    static Data::ExperimentContent readStream(QDataStream& stream);

    // Replaces the file at `path` through the safe saver (see ExperimentSaver); in regulated
    // mode the experiment may receive a new record uid. The path is not empty and there is
    // one polygon list per chamber (contract). Throws RuntimeError with the saver's error
    // text, or Concurrency::task_canceled.
    static void write(Data::Experiment& experiment, const LibOrvid::CompensationWithName& compensation,
                      const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons, const QString& path);
    // The whole file in the current format onto the stream's device (its version is set
    // here); the chamber records and images are coded on all cores while earlier chambers
    // are written. RuntimeError when a chamber
    // cannot be written or the device refuses the bytes.
    static void writeStream(QDataStream& stream, const Data::Experiment& experiment,
                            const LibOrvid::CompensationWithName& compensation,
                            const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons);
};

} // namespace Vostra::LibOrvidQt::IO
