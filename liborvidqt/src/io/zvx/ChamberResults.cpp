#include "liborvidqt/io/zvx/ChamberResults.h"

#include "AnalysisResultsStream.h"
#include "AnalysisResultsValues.h"
#include "ChamberFolderEntries.h"
#include "EntryFaults.h"
#include "ImageHeader.h"
#include "liborvidqt/io/zvx/ChamberArchiveImages.h"
#include "liborvidqt/io/zvx/ZvxForms.h"
#include "libutils/BoundedJson.h"
#include "libutils/ProcessCores.h"
#include "libutils/RuntimeError.h"
#include "pipeline/ParallelLoop.h"

#include <nlohmann/json.hpp>

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace Vostra::LibOrvidQt::IO {

namespace {

using nlohmann::json;

[[noreturn]] void refuse(const std::wstring& message)
{
    throw LibUtils::RuntimeError(message);
}

const json& member(const json& object, const char* key)
{
    // at() throws the JSON library's out_of_range error for a missing member and its type
    // error for a value that is no object.
    return object.at(key);
}

const json& dataOf(const json& document)
{
    return member(document, "data");
}

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

} // namespace

nlohmann::json parseAnalysisResults(const QByteArray& text)
{
    return LibUtils::parseBoundedJson(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

Data::ArtifactPositions readDropletArtifacts(const nlohmann::json& document)
{
    const auto& data = dataOf(document);
    Data::ArtifactPositions positions;
    const auto found = data.find("artifacts");
    if (found == data.end()) {
        return positions;
    }
    for (const auto& artifact : found->get_ref<const json::array_t&>()) {
        const auto& x = member(artifact, "x");
        positions.push_back(AnalysisResultsValues::artifactPosition(x, member(artifact, "y")));
    }
    return positions;
}

std::vector<LibOrvid::Droplet> readDropletData(const nlohmann::json& document)
{
    const auto& data = dataOf(document);
    const auto& droplets = member(data, "droplets").get_ref<const json::array_t&>();
    const auto version = data.find("version");
    const auto versionNumber =
        AnalysisResultsValues::dropletDataVersion(version == data.end() ? nullptr : &*version, !droplets.empty());
    std::vector<LibOrvid::Droplet> result;
    result.reserve(droplets.size());
    for (const auto& droplet : droplets) {
        LibOrvid::Droplet read;
        const auto& x = member(droplet, "x");
        read.position = AnalysisResultsValues::dropletPosition(x, member(droplet, "y"));
        read.fluorescence = readFluorescence(member(droplet, "fluo"), versionNumber);
        result.push_back(std::move(read));
    }
    return result;
}

Data::ArtifactPositions readDropletArtifacts(const std::string& text)
{
    return readDropletArtifacts(LibUtils::parseBoundedJson(text));
}

std::vector<LibOrvid::Droplet> readDropletData(const std::string& text)
{
    return readDropletData(LibUtils::parseBoundedJson(text));
}

ChamberDropletData readChamberDropletData(const QByteArray& text)
{
    if (auto streamed = streamAnalysisResults(text)) {
        return std::move(*streamed);
    }
    const auto document = parseAnalysisResults(text);
    auto artifacts = readDropletArtifacts(document);
    return {std::move(artifacts), readDropletData(document)};
}

LibOrvid::FluorescenceMap readFluorescence(const nlohmann::json& fluo, std::int64_t version)
{
    LibOrvid::FluorescenceMap fluorescence;
    if (fluo.is_null()) {
        return fluorescence;
    }
    const auto& members = fluo.get_ref<const json::object_t&>();
    const bool renumber = AnalysisResultsValues::renumbersChannels(version, members.size());
    for (const auto& [key, value] : members) {
        AnalysisResultsValues::addFluorescence(fluorescence, key, value, renumber);
    }
    return fluorescence;
}

namespace {

using ChipPositions = std::map<QString, ChipPosition>;

QString chipFolderOf(const QString& entryName)
{
    return entryName.section(QLatin1Char('\\'), 0, 0);
}

// The ChipDetails.xml of every chip folder that holds one of the entries, each read once.
ChipPositions readChipPositions(ZvxArchive& archive, const QStringList& names)
{
    ChipPositions positions;
    for (const auto& name : names) {
        const QString chip = chipFolderOf(name);
        if (positions.count(chip) == 0) {
            const QString form = chip + QStringLiteral("\\ChipDetails.xml");
            const auto xml = wide(archive.readText(form));
            positions.emplace(chip, readEntry(form, EntryFaults::All, [&] { return readChipDetailsXml(xml); }));
        }
    }
    return positions;
}

QStringList sortedByChipPosition(const QStringList& names, const ChipPositions& positions)
{
    std::vector<std::pair<std::uint64_t, QString>> keyed;
    keyed.reserve(static_cast<std::size_t>(names.size()));
    for (const auto& name : names) {
        keyed.emplace_back(positions.at(chipFolderOf(name)).chipPositionNo, name);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList sorted;
    for (auto& entry : keyed) {
        sorted.push_back(std::move(entry.second));
    }
    return sorted;
}

QString chamberImageEntry(const QString& chipId, const QString& folderName, std::size_t number)
{
    return chipId + QLatin1Char('\\') + folderName + QLatin1Char('\\') + chipId + QLatin1Char('_') + folderName +
           QLatin1Char('_') + QString::number(number) + QStringLiteral(".png");
}

// The memory that the chambers being read and built at once may hold in inflated entries,
// beyond what the experiment keeps of them.
constexpr std::int64_t chamberBytesInFlight = std::int64_t{1} << 30;
// The memory that the decoders of those chambers may hold at once in images of another format
// than the 8-bit grey one kept (a chamber beyond it is a batch of its own; a chamber decodes
// its images one after the other).
constexpr std::int64_t decodingBytesInFlight = std::int64_t{256} << 20;

// What the display images of one archive may take decoded, all chambers together. Real
// chamber images are about 3340 x 2260 pixels: 48 chambers in three channels keep about
// 1.09 GB of them. Every archive may hold that much, with a small margin; a larger archive,
// whose images take real room in it, may keep up to 20 bytes of images for each of its bytes,
// up to what 48 chambers in six channels of images a quarter larger than real ones keep.
constexpr std::int64_t leastArchiveImageBytes = std::int64_t{48} * 3 * 3400 * 2300;
constexpr std::int64_t keptImageBytesPerArchiveByte = 20;
constexpr std::int64_t mostArchiveImageBytes = std::int64_t{48} * 6 * 3400 * 2300 * 5 / 4;

std::int64_t archiveImageBudget(const ZvxArchive& archive)
{
    const std::int64_t archiveBytes = QFileInfo(archive.path()).size();
    return std::clamp(keptImageBytesPerArchiveByte * archiveBytes, leastArchiveImageBytes, mostArchiveImageBytes);
}

// The size in the image's header; none when the header is no image's.
boost::optional<QSize> chamberImageSize(const QByteArray& bytes)
{
    // Read from the leading bytes only, as the import's budget reads it before the entry.
    return encodedImageSize(bytes.left(imageHeaderBytes));
}

// Null for bytes that do not decode; RuntimeError naming the entry for too many pixels.
QImage decodeChamberImage(const QByteArray& bytes, const QString& name)
{
    const auto size = chamberImageSize(bytes);
    if (!size) {
        return {};
    }
    if (isOversizedImage(*size, maximumArchiveImageSide)) {
        refuse(L"Image too large: " + wide(name));
    }
    return QImage::fromData(bytes).convertToFormat(QImage::Format_Grayscale8);
}

// One image per number, in the order given; a missing image is a null image when a later one
// exists and is left out at the end. `imageBytes(name)` gives the entry's bytes, none when
// the folder lacks it.
template <class ImageBytes>
std::vector<QImage> chamberImages(const QString& chipId, const QString& folderName,
                                  const std::vector<std::size_t>& imageNumbers, ImageBytes&& imageBytes)
{
    std::vector<QImage> images;
    std::size_t present = 0;
    for (const auto number : imageNumbers) {
        const QString name = chamberImageEntry(chipId, folderName, number);
        const auto& bytes = imageBytes(name);
        if (!bytes) {
            images.emplace_back();
            continue;
        }
        images.push_back(decodeChamberImage(*bytes, name));
        present = images.size();
    }
    images.resize(present);
    return images;
}

// One chamber folder: the entry names of its results and forms, and the numbers of the
// images it pairs with the experiment's channels.
struct ChamberFolder {
    ChamberFolder(const QString& resultsEntry, const std::vector<std::size_t>& numbers)
        : resultsName(resultsEntry),
          chip(resultsEntry.section(QLatin1Char('\\'), 0, 0)),
          name(resultsEntry.section(QLatin1Char('\\'), 1, 1)),
          path(chip + QLatin1Char('\\') + name),
          imageNumbers(numbers)
    {
    }

    // What the entries hold while the chamber is built, as far as the archive's declared sizes
    // tell: twice the most they inflate to (ChamberFolderEntries::heldBytes).
    std::int64_t declaredBytes(const ZvxArchive& archive) const
    {
        std::int64_t bytes = archive.declaredSize(path + QStringLiteral("\\ChamberForm.xml")) +
                             archive.declaredSize(resultsName) +
                             archive.declaredSize(path + QStringLiteral("\\AnalysisResults.xml"));
        for (const auto number : imageNumbers) {
            bytes += archive.declaredSize(chamberImageEntry(chip, name, number));
        }
        return 2 * bytes;
    }

    // The entries in the order the chamber is built from them.
    ChamberFolderEntries read(ZvxArchive& archive) const
    {
        ChamberFolderEntries entries;
        entries.read(archive, path + QStringLiteral("\\ChamberForm.xml"));
        entries.read(archive, resultsName);
        for (const auto number : imageNumbers) {
            entries.readIfPresent(archive, chamberImageEntry(chip, name, number));
        }
        entries.read(archive, path + QStringLiteral("\\AnalysisResults.xml"));
        return entries;
    }

    Data::Chamber build(ChamberFolderEntries& entries, const Data::Experiment& experiment, const QString& archivePath,
                        Data::ExperimentDetails details, const ChipPosition& chipPosition) const
    {
        const QString formName = path + QStringLiteral("\\ChamberForm.xml");
        const auto chamberForm = wide(QString::fromUtf8(entries.nextRequired()));
        auto samples = readEntry(formName, EntryFaults::All, [&] { return checkChamberForm(chamberForm, experiment); });
        auto comment = readEntry(formName, EntryFaults::All, [&] { return readChamberComment(chamberForm); });
        auto sampleId = readEntry(formName, EntryFaults::All, [&] { return readChamberSampleId(chamberForm); });
        const QByteArray& results = entries.nextRequired();
        auto images = chamberImages(chip, name, imageNumbers,
                                    [&](const QString&) -> const boost::optional<QByteArray>& { return entries.next(); });
        const auto displayResults = wide(QString::fromUtf8(entries.nextRequired()));
        auto quality = readEntry(path + QStringLiteral("\\AnalysisResults.xml"), EntryFaults::All,
                                 [&] { return readDisplayResultsXml(displayResults); });
        details.chipPositionNo = chipPosition.chipPositionNo;
        details.holderPositionNo = chipPosition.holderPositionNo;
        // The results entry names the chamber in every refusal of its droplets.
        auto [artifacts, droplets] = readEntry(resultsName, EntryFaults::All, [&] { return readChamberDropletData(results); });
        const QString label = chamberLabelOfFolder(name);
        return Data::Chamber(wide(chip), wide(label), std::move(sampleId), std::move(comment), std::move(droplets),
                             std::move(samples), std::move(artifacts), std::move(images), wide(archivePath),
                             std::move(quality), std::move(details));
    }

    QString resultsName;
    QString chip;
    QString name;
    QString path;
    std::vector<std::size_t> imageNumbers;
    // What the largest of its images takes while it decodes (DecodedImageBytes::decoding).
    std::int64_t decodingBytes = 0;
};

// Reads the header of every display image the chambers pair with channels, in the order they
// are imported, before any is decoded: RuntimeError "Archive images too large: <entry>" at the
// first image whose pixels would take the archive's images past archiveImageBudget. Notes each
// folder's decodingBytes.
void refuseImagesBeyondBudget(ZvxArchive& archive, std::vector<ChamberFolder>& folders)
{
    const std::int64_t budget = archiveImageBudget(archive);
    std::int64_t kept = 0;
    for (auto& folder : folders) {
        for (const auto number : folder.imageNumbers) {
            const QString entry = chamberImageEntry(folder.chip, folder.name, number);
            if (!archive.hasEntry(entry)) {
                continue;
            }
            const QByteArray header = archive.readPrefix(entry, imageHeaderBytes);
            const auto size = encodedImageSize(header);
            if (!size) {
                continue;
            }
            if (isOversizedImage(*size, maximumArchiveImageSide)) {
                refuse(L"Image too large: " + wide(entry));
            }
            const auto bytes = decodedImageBytes(header, *size);
            kept += bytes.kept;
            if (kept > budget) {
                refuse(L"Archive images too large: " + wide(entry));
            }
            folder.decodingBytes = std::max(folder.decodingBytes, bytes.decoding);
        }
    }
}

} // namespace

QStringList sortChamberEntriesByChipPosition(ZvxArchive& archive, const QStringList& names)
{
    return sortedByChipPosition(names, readChipPositions(archive, names));
}

Data::ChannelSamples checkChamberForm(const std::wstring& xml, const Data::Experiment& experiment)
{
    auto samples = readChamberFormXml(xml);
    if (!experiment.hasSameChannels(samples)) {
        refuse(L"Chamber datas incompatible with experiment: " + xml);
    }
    return samples;
}

std::vector<std::size_t> chamberImageNumbers(const std::vector<std::size_t>& channelIds,
                                             const ExperimentFormSummary& form)
{
    const bool legacyImages = form.isVersionOne && form.fluorophoreCount == 3;
    std::vector<std::size_t> numbers;
    for (const auto channel : channelIds) {
        numbers.push_back(legacyImages ? channel / 2 + 1 : channel + 1);
    }
    return numbers;
}

std::vector<QImage> readChamberPngImages(ZvxArchive& archive, const QString& chipId, const QString& folderName,
                                         const std::vector<std::size_t>& imageNumbers)
{
    boost::optional<QByteArray> bytes;
    return chamberImages(chipId, folderName, imageNumbers, [&](const QString& name) -> const boost::optional<QByteArray>& {
        bytes = archive.hasEntry(name) ? boost::make_optional(archive.readBytes(name)) : boost::none;
        return bytes;
    });
}

void readAnalysisResults(ZvxArchive& archive, Data::Experiment& experiment, const QString& archivePath,
                         const Data::ExperimentDetails& details, const ExperimentFormSummary& form)
{
    QStringList names;
    for (const auto& name : archive.entryNames()) {
        if (name.endsWith(QStringLiteral("AnalysisResults.json"))) {
            if (name.count(QLatin1Char('\\')) < 2) {
                refuse(L"Analysis results outside a chamber folder: " + wide(name));
            }
            names.push_back(name);
        }
    }
    const auto imageNumbers = chamberImageNumbers(experiment.channelIds(), form);
    const auto chips = readChipPositions(archive, names);
    std::vector<ChamberFolder> folders;
    for (const auto& name : sortedByChipPosition(names, chips)) {
        folders.emplace_back(name, imageNumbers);
    }
    refuseImagesBeyondBudget(archive, folders);
    // The archive is read here, a batch of chambers at a time, and the chambers of a batch are
    // parsed and decoded on the thread pool; the next batch is read once they are built. A batch
    // takes a chamber while the inflated entries and decoded pixels of the batch stay within
    // chamberBytesInFlight (a chamber beyond it is a batch of its own), whatever the number of
    // cores, and while the images they decode at once stay within decodingBytesInFlight. A
    // failed read ends the batch: that chamber then fails in its turn, after the chambers
    // before it.
    const auto batchSize = 2 * LibUtils::processCoreCount();
    for (std::size_t first = 0; first < folders.size();) {
        std::vector<ChamberFolderEntries> entries;
        std::int64_t held = 0;
        std::int64_t decoding = 0;
        const auto takesNext = [&] {
            const std::size_t next = first + entries.size();
            if (next >= folders.size() || entries.size() >= batchSize) {
                return false;
            }
            return entries.empty() || (!entries.back().readFailed() && held <= chamberBytesInFlight &&
                                       folders[next].declaredBytes(archive) <= chamberBytesInFlight - held &&
                                       folders[next].decodingBytes <= decodingBytesInFlight - decoding);
        };
        while (takesNext()) {
            const auto& folder = folders[first + entries.size()];
            entries.push_back(folder.read(archive));
            held += entries.back().heldBytes();
            decoding += folder.decodingBytes;
        }
        std::vector<std::optional<Data::Chamber>> chambers(entries.size());
        DropletPipeline::forEachPositionInParallel(entries.size(), [&](std::size_t i) {
            const auto& folder = folders[first + i];
            chambers[i].emplace(folder.build(entries[i], experiment, archivePath, details, chips.at(folder.chip)));
            entries[i] = {};
        });
        for (auto& chamber : chambers) {
            experiment.addChamber(std::move(*chamber));
        }
        first += entries.size();
    }
}

} // namespace Vostra::LibOrvidQt::IO
