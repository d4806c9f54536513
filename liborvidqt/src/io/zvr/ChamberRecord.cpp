/*
 * Converts a single chamber between memory and its binary record, whose fields follow each other
 * without names. For writing, codeChamberRecord returns two byte arrays, and the images chosen by
 * chamberImagesToWrite belong between them, since the first array ends with their count. For
 * reading, readChamberRecord walks through the record in order but merely checks the droplets and
 * notes where they lie in memory. parseDroplets then decodes that range, which must still be in
 * place, and makeChamber moves the finished record into a chamber; it has to come last, or the
 * chamber gets no droplets. The version controls which fields are expected and whether channels
 * are renumbered.
 */
#include "io/zvr/ChamberRecord.h"

#include "io/zvr/ChannelRecords.h"
#include "io/zvr/MemoryInput.h"
#include "io/zvr/PngStream.h"
#include "io/zvr/StreamInput.h"
#include "io/zvr/StreamVersion.h"
#include "liborvid/analysis/ChipType.h"
#include "liborvidqt/data/Channels.h"
#include "libutils/RuntimeError.h"

#include <QBuffer>

#include <algorithm>
#include <limits>

namespace Vostra::LibOrvidQt::IO {

using namespace Zvr;

namespace {

QString qText(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// A data stream of the file's settings writing into bytes in memory.
class RecordStream {
public:
    // Writes into the caller's bytes rather than a copy, so these must outlive the object.
    explicit RecordStream(QByteArray& bytes) : m_buffer(&bytes), m_stream(&m_buffer)
    {
        m_buffer.open(QIODevice::WriteOnly);
        Zvr::setFileStreamVersion(m_stream);
    }
    QDataStream& stream() { return m_stream; }

private:
    // Declared ahead of the stream that is built on its address: members are constructed in this
    // order and destroyed in reverse, so the stream has a living device throughout.
    QBuffer m_buffer;
    QDataStream m_stream;
};

void writeSamples(QDataStream& stream, const Data::ChannelSamples& samples)
{
    stream << static_cast<quint32>(samples.size());
    for (auto entry = samples.rbegin(); entry != samples.rend(); ++entry) {
        const Data::ChannelSample& sample = entry->second;
        // The concentration is written even when there is none, as 0.0 behind a false flag. An
        // entry thus has the same fields in either case.
        stream << static_cast<quint64>(entry->first) << qText(sampleTypeCode(sample.sampleType))
               << sample.referenceConcentration.has_value() << sample.referenceConcentration.value_or(0.0)
               << sample.dilution;
    }
}

Data::ChannelSamples readSamples(QDataStream& stream)
{
    Data::ChannelSamples samples;
    // The smallest entry is the channel with 8 bytes, a text, a flag with 1 byte, and the
    // concentration and dilution with 8 bytes apiece.
    const std::uint64_t count = readListCount(stream, 8 + textBytes + 1 + 8 + 8, "sample map");
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto channel = static_cast<std::size_t>(readUInt64(stream, "sample map"));
        const std::wstring code = readText(stream, "sample entry");
        const bool hasConcentration = readBool(stream, "sample entry");
        const double concentration = readDouble(stream, "sample entry");
        Data::ChannelSample sample;
        sample.dilution = readDouble(stream, "sample entry");
        sample.sampleType = sampleTypeFromString(code);
        // The concentration has been read in any case to move the stream on. It is stored only
        // with the flag set, so that a 0.0 written for "none" does not turn into a real
        // concentration of zero.
        if (hasConcentration) {
            sample.referenceConcentration = concentration;
        }
        samples[channel] = sample;
    }
    return samples;
}

// Positions are stored with 64 bits and kept with 32. 2147483647 passes, while 2147483648 throws,
// where a bare cast would move the droplet to some other position.
std::int32_t readCoordinate(MemoryInput& input)
{
    const std::int64_t value = readInt64(input, "droplet");
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        throw LibUtils::RuntimeError(L"Invalid droplet position " + std::to_wstring(value));
    }
    return static_cast<std::int32_t>(value);
}

// The droplets are checked in the stream's memory and parsed later, side by side with those of
// the other chambers: through the stream, the values of a large file's droplets would take
// longer than the rest of the file, and the memory they take costs most when it is first
// touched.
StoredDroplets checkDroplets(QDataStream& stream, std::uint64_t version)
{
    const char* what = "droplet fluorescence";
    StoredDroplets stored;
    // The smallest droplet has two coordinates of 8 bytes and the count of an empty fluorescence
    // list.
    stored.count = readInt64Count(stream, 8 + 8 + countBytes, "droplet");
    stored.version = version;
    MemoryInput input(stream);
    // begin and end mark a range in the memory being read, not a copy of it. The byte order is
    // noted as well, because parseDroplets has no stream left to ask.
    stored.begin = input.position();
    stored.bigEndian = input.isBigEndian();
    for (std::uint64_t i = 0; i < stored.count; ++i) {
        // Called for its range check alone; the result is dropped, and parseDroplets reads the
        // value again.
        readCoordinate(input);
        readCoordinate(input);
        // A fluorescence entry is 16 bytes, so a droplet with three channels skips 48. The values
        // themselves are not looked at until parseDroplets.
        input.skip(16 * readListCount(input, 16, what), what);
    }
    stored.end = input.position();
    // Must come before the next read from the stream, which goes on with the artefacts right
    // behind the droplets.
    input.finish();
    return stored;
}

Data::ArtifactPositions readArtifacts(QDataStream& stream)
{
    const std::uint64_t count = readInt64Count(stream, 16, "artefact");
    Data::ArtifactPositions artifacts;
    artifacts.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::int64_t x = readInt64(stream, "artefact");
        const std::int64_t y = readInt64(stream, "artefact");
        // Refused before the position is added, so the returned list holds no negative
        // coordinates.
        if (x < 0 || y < 0) {
            throw LibUtils::RuntimeError(L"Invalid artefact position " + std::to_wstring(x) + L", " +
                                         std::to_wstring(y));
        }
        artifacts.emplace_back(x, y);
    }
    return artifacts;
}

void writeQuality(QDataStream& stream, const LibOrvid::Analysis::ChamberQuality& quality)
{
    stream << qText(quality.generalFlag) << static_cast<quint32>(quality.flags.size());
    for (auto flag = quality.flags.rbegin(); flag != quality.flags.rend(); ++flag) {
        stream << qText(flag->first) << qText(flag->second.first) << qText(flag->second.second);
    }
}

LibOrvid::Analysis::ChamberQuality readQuality(QDataStream& stream)
{
    LibOrvid::Analysis::ChamberQuality quality;
    quality.generalFlag = readText(stream, "quality flags");
    // A flag consists of three texts, so its smallest size is that of three empty ones.
    const std::uint64_t count = readListCount(stream, 3 * textBytes, "quality flags");
    for (std::uint64_t i = 0; i < count; ++i) {
        // Separate variables fix the order of the reads as name, colour, score. In the single
        // assignment below, the right-hand side would be evaluated before the key.
        std::wstring name = readText(stream, "quality flag");
        std::wstring color = readText(stream, "quality flag");
        std::wstring score = readText(stream, "quality flag");
        quality.flags[std::move(name)] = {std::move(color), std::move(score)};
    }
    return quality;
}

// The place of a name in the list is the status, so "Valid" gives 1. The match is exact, and a
// text outside the list throws instead of counting as undefined.
int validityStatus(const QString& text)
{
    const auto& names = validityStatusNames();
    for (std::size_t status = 0; status < names.size(); ++status) {
        if (names[status] == text) {
            return static_cast<int>(status);
        }
    }
    throw LibUtils::RuntimeError(L"Unable to parse validity status : " + text.toStdWString());
}

} // namespace

// The order matters: codeChamberRecord turns a status into the name at that index, and
// validityStatus turns a name back into its index. Moving an entry would give saved names another
// status.
const std::vector<QString>& validityStatusNames()
{
    static const std::vector<QString> names{QStringLiteral("Undefined"), QStringLiteral("Valid"),
                                            QStringLiteral("Invalid")};
    return names;
}

// Gives either no image or one for each sample channel, in the order of the sample map. The
// pointers lead into the chamber, which must therefore outlive them.
std::vector<const Data::ChamberImage*> chamberImagesToWrite(const Data::Chamber& chamber)
{
    std::vector<const Data::ChamberImage*> images;
    if (chamber.images().empty()) {
        return images;
    }
    for (const auto& sample : chamber.channelSamples()) {
        // A chamber with images for just some of its channels cannot be stored: readChamberRecord
        // accepts either no images or as many as there are channels.
        if (!chamber.hasImage(sample.first)) {
            throw LibUtils::RuntimeError(L"Chamber " + chamber.fullId() + L" has no image of channel " +
                                         std::to_wstring(sample.first));
        }
        images.push_back(&chamber.images().at(sample.first));
    }
    return images;
}

CodedChamberRecord codeChamberRecord(const Data::Chamber& chamber)
{
    const auto& names = validityStatusNames();
    // Tested up front because the status is used as an index into names at the end of the tail.
    if (chamber.validity() < 0 || static_cast<std::size_t>(chamber.validity()) >= names.size()) {
        throw LibUtils::RuntimeError(L"Chamber " + chamber.fullId() + L" has an invalid validity status " +
                                     std::to_wstring(chamber.validity()));
    }
    // The head's estimated size saves repeated growth: 1000 droplets in three channels give 4096 +
    // 1000 * (20 + 16 * 3) = 72096 bytes. It is capped at the largest int before the cast, which
    // could not hold more.
    CodedChamberRecord record;
    // Texts, samples, droplets (68 bytes each in three channels), artefacts, position, source.
    record.head.reserve(static_cast<int>(
        std::min<std::size_t>(4096 + chamber.dropletCount() * (20 + 16 * chamber.channelSamples().size()),
                              std::numeric_limits<int>::max())));
    {
        // The stream lives in a block of its own, so that its buffer is gone before the record
        // with these bytes is returned.
        RecordStream head(record.head);
        QDataStream& stream = head.stream();
        stream << qText(chamber.chipId()) << qText(chamber.chamberId()) << qText(chamber.sampleName())
               << qText(chamber.chamberContext());
        writeSamples(stream, chamber.channelSamples());

        stream << static_cast<qint64>(chamber.dropletCount());
        for (const LibOrvid::Droplet& droplet : chamber.droplets()) {
            stream << static_cast<qint64>(droplet.position[0]) << static_cast<qint64>(droplet.position[1]);
            writeChannelValueMap(stream, droplet.fluorescence);
        }
        stream << static_cast<qint64>(chamber.artifacts().size());
        for (const auto& artifact : chamber.artifacts()) {
            stream << static_cast<qint64>(artifact.first) << static_cast<qint64>(artifact.second);
        }
        // The image count has to be the last value of the head, as the images follow directly.
        // chamberImagesToWrite throws here if a channel has no image, and then no record is
        // returned.
        stream << static_cast<quint64>(chamber.position()) << static_cast<quint64>(chamber.subPosition())
               << qText(chamber.source()) << static_cast<qint64>(chamberImagesToWrite(chamber).size());
    }
    {
        // Holds what readChamberRecord expects after the images: details, quality, then the name
        // of the validity status.
        RecordStream tail(record.tail);
        QDataStream& stream = tail.stream();
        writeExperimentDetails(stream, chamber.details());
        writeQuality(stream, chamber.quality());
        stream << names[static_cast<std::size_t>(chamber.validity())];
    }
    return record;
}

ChamberRecord readChamberRecord(QDataStream& stream, std::uint64_t version)
{
    ChamberRecord record;
    record.chipId = readText(stream, "chamber record");
    record.chamberId = readText(stream, "chamber record");
    record.sampleName = readText(stream, "chamber record");
    record.chamberContext = readText(stream, "chamber record");
    record.samples = readSamples(stream);
    // Formats below 20 number the channels differently. The samples are converted at once; the
    // droplets take the version along and are converted in parseDroplets, so both end up with the
    // same numbering.
    if (version < 20) {
        record.samples = renumberLegacyChannels(std::move(record.samples));
    }
    record.storedDroplets = checkDroplets(stream, version);
    record.artifacts = readArtifacts(stream);
    if (version >= 19) {
        record.group = readUInt64(stream, "chamber position");
        record.rank = readUInt64(stream, "chamber position");
    } else {
        // Older formats store one number instead of two, and rank keeps its initial value. A
        // number above 2147483647 becomes 0: 5 stays 5, while 4294967295 gives 0.
        const std::uint64_t value = readUInt64(stream, "chamber position");
        record.group = value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ? value : 0;
    }
    record.source = readText(stream, "chamber record");

    const std::uint64_t imageCount = readInt64Count(stream, pngMinimumBytes, "image");
    // No images at all is allowed; otherwise there must be one for each channel in the samples.
    // Three channels with two images throw.
    if (imageCount != 0 && imageCount != record.samples.size()) {
        throw LibUtils::RuntimeError(L"Chamber " + record.chipId + L"-" + record.chamberId + L" has " +
                                     std::to_wstring(imageCount) + L" images for " +
                                     std::to_wstring(record.samples.size()) + L" channels");
    }
    for (std::uint64_t i = 0; i < imageCount; ++i) {
        record.images.push_back(readPng(stream));
    }
    record.details = readExperimentDetails(stream, version);
    record.quality = readQuality(stream);
    // Formats below 23 hold no status, so nothing is read and the chamber gets 0, "Undefined".
    record.validity = version >= 23 ? validityStatus(readQString(stream, "validity status")) : 0;
    return record;
}

// Works on nothing but its record and the memory noted there, so that several chambers can be
// parsed at the same time. readChamberRecord must have run first.
void parseDroplets(ChamberRecord& record)
{
    const StoredDroplets& stored = record.storedDroplets;
    MemoryInput input(stored.begin, stored.end, stored.bigEndian);
    // Allocated in one go; checkDroplets has already held this count against the bytes of the
    // stream.
    std::vector<LibOrvid::Droplet> droplets(stored.count);
    for (LibOrvid::Droplet& droplet : droplets) {
        // Two named values keep x ahead of y; as arguments of the Point below, the reads could run
        // in either order.
        const std::int32_t x = readCoordinate(input);
        const std::int32_t y = readCoordinate(input);
        droplet.position = LibUtils::Point<std::int32_t, 2>(x, y);
        droplet.fluorescence = readFluorescenceMap(input, "droplet fluorescence");
        if (stored.version < 20) {
            droplet.fluorescence = renumberLegacyChannels(std::move(droplet.fluorescence));
        }
        for (const auto& [channel, value] : droplet.fluorescence) {
            if (value > LibOrvid::largestFluorescence) {
                throw LibUtils::RuntimeError(L"Chamber " + record.chipId + L"-" + record.chamberId +
                                             L": droplet fluorescence " + std::to_wstring(value) + L" above " +
                                             std::to_wstring(LibOrvid::largestFluorescence));
            }
        }
    }
    // Assigned after the last droplet has passed, so an exception on the way leaves the record's
    // own list untouched.
    record.droplets = std::move(droplets);
}

// Uses up the record: its texts, droplets and images are moved out. The constructor gets an empty
// image list, and the images go in through setImages.
Data::Chamber makeChamber(ChamberRecord&& record)
{
    Data::Chamber chamber(std::move(record.chipId), std::move(record.chamberId), std::move(record.sampleName),
                          std::move(record.chamberContext), std::move(record.droplets), std::move(record.samples),
                          std::move(record.artifacts), std::vector<QImage>(), std::move(record.source),
                          std::move(record.quality), std::move(record.details));
    chamber.setImages(std::move(record.images));
    // group and rank are what codeChamberRecord writes as position and sub-position.
    chamber.setPosition(record.group);
    chamber.setSubPosition(record.rank);
    chamber.setValidity(record.validity);
    return chamber;
}

// Writes the fields of the newest format, including those that readExperimentDetails skips for
// older versions. The chip type goes out as text, not as a number.
void writeExperimentDetails(QDataStream& stream, const Data::ExperimentDetails& details)
{
    stream << qText(details.experimentId) << qText(details.softwareVersion) << qText(details.softwareCommercialName)
           << qText(details.serialNumber) << qText(details.scannerResolution) << qText(details.userName)
           << qText(details.timestamp) << static_cast<qint64>(details.holderPositionNo)
           << static_cast<qint64>(details.chipPositionNo)
           << qText(LibOrvid::Analysis::chipTypeToString(details.chipType)) << qText(details.scannerType)
           << qText(details.mixName) << qText(details.templateName) << details.isOfficialTemplate
           << qText(details.kitName) << qText(details.chipHolderId);
}

Data::ExperimentDetails readExperimentDetails(QDataStream& stream, std::uint64_t version)
{
    const char* what = "experiment details";
    Data::ExperimentDetails details;
    details.experimentId = readText(stream, what);
    details.softwareVersion = readText(stream, what);
    // This field sits in the middle of the record, so reading it for an older format would take
    // the serial number in its place and shift every field behind it.
    if (version >= 23) {
        details.softwareCommercialName = readText(stream, what);
    }
    details.serialNumber = readText(stream, what);
    details.scannerResolution = readText(stream, what);
    details.userName = readText(stream, what);
    details.timestamp = readText(stream, what);
    // The numbers are unsigned in memory but stored as signed. The two casts cancel out, so even
    // the largest value, stored as -1, comes back unchanged.
    details.holderPositionNo = static_cast<std::uint64_t>(readInt64(stream, what));
    details.chipPositionNo = static_cast<std::uint64_t>(readInt64(stream, what));
    if (version >= 22) {
        details.chipType = LibOrvid::Analysis::chipTypeFromString(readText(stream, what));
        details.scannerType = readText(stream, what);
        details.mixName = readText(stream, what);
        details.templateName = readText(stream, what);
        details.isOfficialTemplate = readBool(stream, what);
        details.kitName = readText(stream, what);
        details.chipHolderId = readText(stream, what);
    } else {
        // Formats below 22 end with the chip position. The texts are set to "N/A", while the chip
        // type and the template flag keep the initial values of the struct.
        details.scannerType = L"N/A";
        details.mixName = L"N/A";
        details.templateName = L"N/A";
        details.kitName = L"N/A";
        details.chipHolderId = L"N/A";
    }
    // This takes effect from format 22 on, when the stored text is empty; for older formats the
    // branch above has already put in "N/A".
    if (details.scannerType.empty()) {
        details.scannerType = L"Kavri3";
    }
    return details;
}

} // namespace Vostra::LibOrvidQt::IO
