#include "liborvidqt/io/zvx/ZvxArchiveReaders.h"

#include "EntryFaults.h"
#include "FormXml.h"
#include "ImageHeader.h"
#include "io/RecordsRefusal.h"
#include "liborvid/analysis/ConfigReader.h"
#include "liborvidqt/io/zvx/ZvxForms.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include "imageprocessing/Image.h"
#include "imageprocessing/ImageDecoding.h"

#include <boost/property_tree/ptree.hpp>

#include <sstream>
#include <stdexcept>

namespace Vostra::LibOrvidQt::IO {

ExperimentFormSummary readExperimentForm(ZvxArchive& archive)
{
    const QString name = QStringLiteral("ExperimentForm.xml");
    if (!archive.hasEntry(name)) {
        throw std::runtime_error(("Unable to find experiment form in " + archive.path()).toStdString());
    }
    const auto xml = archive.readText(name).toStdWString();
    const auto tree = parseFormXml(xml);
    const auto& root = tree.get_child(L"ExperimentForm");
    return {formVersion(root.get_child(L"<xmlattr>")) == 1, root.get_child(L"Fluorophores").count(L"Fluorophore")};
}

boost::optional<LibOrvid::Analysis::Config> readArchiveConfig(ZvxArchive& archive)
{
    for (const auto& name : archive.entryNames()) {
        if (name.contains(QLatin1Char('\\')) || !name.endsWith(QStringLiteral(".yaml"))) {
            continue;
        }
        std::istringstream stream(archive.readText(name).toStdString());
        auto config = readEntry(name, EntryFaults::Foreign, [&] { return LibOrvid::Analysis::configFromYaml(stream); });
        config.name = name.toStdWString();
        return config;
    }
    return boost::none;
}

boost::optional<LibElectronicRecords::RegulatoryData> readArchiveRegulatoryData(ZvxArchive& archive)
{
    const QString name = QStringLiteral("RegulatoryData.json");
    if (!archive.hasEntry(name)) {
        return boost::none;
    }
    const std::wstring text = archive.readText(name).toStdWString();
    auto records = LibElectronicRecords::RegulatoryData::fromJson(text);
    if (!records) {
        const std::wstring cause = recordsRefusalCause(text, records.error());
        LibUtils::log(L"Unable to load regulatory data : " + cause, LibUtils::Info);
        throw LibUtils::RuntimeError(L"Unable to load zvx file: " + name.toStdWString() + L": " + cause);
    }
    return std::move(*records);
}

std::wstring channelImageName(const QString& entryName, std::size_t fluorophoreCount, bool isVersionOne)
{
    if (isVersionOne && fluorophoreCount == 3 && entryName.size() >= 5) {
        const int digit = entryName.at(entryName.size() - 5).digitValue();
        if (digit >= 1) {
            return (entryName.left(entryName.size() - 5) + QString::number((digit - 1) * 2 + 1) +
                    QStringLiteral(".tif"))
                .toStdWString();
        }
    }
    return entryName.toStdWString();
}

LibImageProcessing::Image decodeArchivedChannelImage(const QByteArray& bytes, const QString& entryName)
{
    refuseOversizedImage(bytes, entryName, maximumArchiveImageSide);
    try {
        // Decoded from the inflated bytes where they lie, grey TIFFs in bands side by side.
        return LibImageProcessing::decodeChannelImage(
            LibImageProcessing::EncodedBytes{bytes.constData(), static_cast<std::size_t>(bytes.size())});
    } catch (const LibUtils::RuntimeError&) {
        throw LibUtils::RuntimeError((QStringLiteral("Unable to decode image ") + entryName).toStdWString());
    }
}

void addArchivedChannelImage(LibOrvid::Analysis::ChipAllChannels& chip, const QString& entryName,
                             LibImageProcessing::Image working, LibImageProcessing::Image raw,
                             std::size_t fluorophoreCount, bool isVersionOne)
{
    // Stored with "/" between the folders, so that the file name the analysis reads the chamber
    // name from is the entry's last component on every system.
    const auto name = channelImageName(entryName, fluorophoreCount, isVersionOne);
    chip.addChannelImages(QString::fromStdWString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).toStdWString(),
                          std::move(working), std::move(raw));
}

void readArchivedChannelImage(ZvxArchive& archive, LibOrvid::Analysis::ChipAllChannels& chip, const QString& entryName,
                              std::size_t fluorophoreCount, bool isVersionOne)
{
    auto raw = decodeArchivedChannelImage(archive.readBytes(entryName), entryName);
    auto working = raw;
    addArchivedChannelImage(chip, entryName, std::move(working), std::move(raw), fluorophoreCount, isVersionOne);
}

} // namespace Vostra::LibOrvidQt::IO
