#include "liborvidqt/io/zvx/ChamberResults.h"

#include "ImageHeader.h"
#include "liborvidqt/io/zvx/FormNumbers.h"
#include "liborvidqt/io/zvx/ZvxForms.h"
#include "libutils/RuntimeError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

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

// A JSON number as an integer in [minimum, maximum], fractions cut toward zero; the JSON
// library's type error for anything but a number.
template <class T> T integerIn(const json& value, const char* what)
{
    long double number = 0;
    if (value.is_number_unsigned()) {
        number = static_cast<long double>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        number = static_cast<long double>(value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        number = std::trunc(static_cast<long double>(value.get<double>()));
    } else {
        return value.get<T>();
    }
    if (!(number >= static_cast<long double>(std::numeric_limits<T>::min()) &&
          number <= static_cast<long double>(std::numeric_limits<T>::max()))) {
        refuse(L"Invalid analysis results: " + QString::fromUtf8(what).toStdWString() + L" out of range");
    }
    if (value.is_number_unsigned()) {
        return static_cast<T>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return static_cast<T>(value.get<std::int64_t>());
    }
    return static_cast<T>(number);
}

const json& dataOf(const json& document)
{
    return member(document, "data");
}

std::int64_t versionOf(const json& data)
{
    const auto found = data.find("version");
    return found == data.end() ? 1 : integerIn<std::int64_t>(*found, "version");
}

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

// The droplet pipeline compensates every droplet over the experiment's channels and expects
// a value for each of them.
void requireExperimentChannels(const std::vector<LibOrvid::Droplet>& droplets, const std::vector<std::size_t>& channels,
                               const QString& entry)
{
    for (const auto& droplet : droplets) {
        const auto& fluorescence = droplet.fluorescence;
        if (fluorescence.size() != channels.size() ||
            !std::equal(channels.begin(), channels.end(), fluorescence.begin(),
                        [](std::size_t channel, const auto& value) { return channel == value.first; })) {
            refuse(L"Droplet channels incompatible with experiment: " + wide(entry));
        }
    }
}

} // namespace

nlohmann::json parseAnalysisResults(const QByteArray& text)
{
    return json::parse(text.constBegin(), text.constEnd(), nullptr, true, false);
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
        positions.emplace_back(integerIn<std::uint32_t>(member(artifact, "x"), "artifact x"),
                               integerIn<std::uint32_t>(member(artifact, "y"), "artifact y"));
    }
    return positions;
}

std::vector<LibOrvid::Droplet> readDropletData(const nlohmann::json& document)
{
    const auto& data = dataOf(document);
    const auto& droplets = member(data, "droplets").get_ref<const json::array_t&>();
    const auto version = versionOf(data);
    if (version < 0 && !droplets.empty()) {
        refuse(L"Invalid analysis results: negative version");
    }
    std::vector<LibOrvid::Droplet> result;
    result.reserve(droplets.size());
    for (const auto& droplet : droplets) {
        LibOrvid::Droplet read;
        read.position = LibUtils::Point<std::int32_t, 2>(integerIn<std::int32_t>(member(droplet, "x"), "droplet x"),
                                                         integerIn<std::int32_t>(member(droplet, "y"), "droplet y"));
        read.fluorescence = readFluorescence(member(droplet, "fluo"), version);
        result.push_back(std::move(read));
    }
    return result;
}

Data::ArtifactPositions readDropletArtifacts(const std::string& text)
{
    return readDropletArtifacts(json::parse(text, nullptr, true, false));
}

std::vector<LibOrvid::Droplet> readDropletData(const std::string& text)
{
    return readDropletData(json::parse(text, nullptr, true, false));
}

std::map<std::size_t, std::uint64_t> readFluorescence(const nlohmann::json& fluo, std::int64_t version)
{
    std::map<std::size_t, std::uint64_t> fluorescence;
    if (fluo.is_null()) {
        return fluorescence;
    }
    const auto& members = fluo.get_ref<const json::object_t&>();
    const bool renumber = version == 1 && members.size() == 3;
    for (const auto& [key, value] : members) {
        const std::size_t channel = formStoul(QString::fromStdString(key).toStdWString());
        fluorescence[renumber ? 2 * channel : channel] = integerIn<std::uint64_t>(value, "fluorescence");
    }
    return fluorescence;
}

QStringList sortChamberEntriesByChipPosition(ZvxArchive& archive, const QStringList& names)
{
    std::map<QString, std::uint64_t> chipPositions;
    std::vector<std::pair<std::uint64_t, QString>> keyed;
    for (const auto& name : names) {
        const QString chip = name.section(QLatin1Char('\\'), 0, 0);
        auto found = chipPositions.find(chip);
        if (found == chipPositions.end()) {
            const auto position = readChipDetailsXml(wide(archive.readText(chip + QStringLiteral("\\ChipDetails.xml"))));
            found = chipPositions.emplace(chip, position.chipPositionNo).first;
        }
        keyed.emplace_back(found->second, name);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList sorted;
    for (auto& entry : keyed) {
        sorted.push_back(std::move(entry.second));
    }
    return sorted;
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
    const QString base = chipId + QLatin1Char('\\') + folderName + QLatin1Char('\\') + chipId + QLatin1Char('_') +
                         folderName + QLatin1Char('_');
    std::vector<QImage> images;
    std::size_t present = 0;
    for (const auto number : imageNumbers) {
        const QString name = base + QString::number(number) + QStringLiteral(".png");
        if (!archive.hasEntry(name)) {
            images.emplace_back();
            continue;
        }
        const QByteArray bytes = archive.readBytes(name);
        QImage image;
        if (const auto size = encodedImageSize(bytes)) {
            if (size->width() > maximumArchiveImageSide || size->height() > maximumArchiveImageSide) {
                refuse(L"Image too large: " + wide(name));
            }
            image = QImage::fromData(bytes).convertToFormat(QImage::Format_Grayscale8);
        }
        images.push_back(std::move(image));
        present = images.size();
    }
    images.resize(present);
    return images;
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
    for (const auto& name : sortChamberEntriesByChipPosition(archive, names)) {
        const QStringList parts = name.split(QLatin1Char('\\'));
        const QString folder = parts[0] + QLatin1Char('\\') + parts[1];
        const auto chamberForm = wide(archive.readText(folder + QStringLiteral("\\ChamberForm.xml")));
        auto samples = checkChamberForm(chamberForm, experiment);
        auto comment = readChamberComment(chamberForm);
        auto sampleId = readChamberSampleId(chamberForm);
        const QByteArray results = archive.readBytes(name);
        auto images = readChamberPngImages(archive, parts[0], parts[1], imageNumbers);
        auto quality = readDisplayResultsXml(wide(archive.readText(folder + QStringLiteral("\\AnalysisResults.xml"))));
        const auto chip = readChipDetailsXml(wide(archive.readText(parts[0] + QStringLiteral("\\ChipDetails.xml"))));
        auto chamberDetails = details;
        chamberDetails.chipPositionNo = chip.chipPositionNo;
        chamberDetails.holderPositionNo = chip.holderPositionNo;
        const auto document = parseAnalysisResults(results);
        auto artifacts = readDropletArtifacts(document);
        auto droplets = readDropletData(document);
        requireExperimentChannels(droplets, experiment.channelIds(), name);
        const QString label = parts[1].section(QLatin1Char('_'), 0, 0);
        experiment.addChamber(Data::Chamber(wide(parts[0]), wide(label), std::move(sampleId), std::move(comment),
                                            std::move(droplets), std::move(samples), std::move(artifacts),
                                            std::move(images), wide(archivePath), std::move(quality),
                                            std::move(chamberDetails)));
    }
}

} // namespace Vostra::LibOrvidQt::IO
