#include "liborvidqt/io/zvx/ZvxForms.h"

#include "FormXml.h"

#include "liborvidqt/data/Channels.h"
#include "liborvidqt/io/zvx/FormNumbers.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QObject>
#include <QString>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>


namespace Vostra::LibOrvidQt::IO {

namespace pt = boost::property_tree;

namespace {

std::wstring causeOf(const std::exception& error)
{
    return QString::fromUtf8(error.what()).toStdWString();
}

// Runs `read`, turning the property tree's errors into RuntimeError(prefix + cause).
template <class Read> auto withFormErrors(const wchar_t* prefix, Read&& read)
{
    try {
        return read();
    } catch (const pt::ptree_error& error) {
        throw LibUtils::RuntimeError(prefix + causeOf(error));
    }
}

std::size_t countChildren(const pt::wptree& list, const wchar_t* name)
{
    return list.count(name);
}

// A channel number read from a form, refused past the instrument's channels.
std::size_t formChannel(std::int64_t channel, const wchar_t* prefix)
{
    if (channel < 0 || channel > static_cast<std::int64_t>(maximumFormChannel)) {
        throw LibUtils::RuntimeError(prefix + std::wstring(L"no channel of the instrument: ") +
                                     std::to_wstring(channel));
    }
    return static_cast<std::size_t>(channel);
}

QString legacyColorName(std::size_t channelIndex, std::size_t channelCount)
{
    if (channelCount == 3) {
        if (channelIndex == 0) {
            return QObject::tr("Blue");
        }
        return channelIndex == 1 ? QObject::tr("Green") : QObject::tr("Red");
    }
    return QObject::tr("Channel_%1").arg(channelIndex + 1);
}

constexpr const wchar_t* fluorophoreError = L"Unable to retrieve fluorophore data: ";
constexpr const wchar_t* exposureError = L"Unable to retrieve exposure times: ";
constexpr const wchar_t* chamberError = L"Unable to retrieve chamber data for: ";

} // namespace

bool isLegacyThreeChannelForm(std::uint32_t version, std::size_t count)
{
    return version == 1 && count == 3;
}

bool isLegacySixChannelForm(std::uint32_t version, std::size_t count)
{
    return version == 1 && count == 6;
}

ExperimentFormContent readExperimentFormXml(const std::wstring& xml)
{
    return withFormErrors(fluorophoreError, [&] {
        const auto tree = parseFormXml(xml);
        const auto& root = tree.get_child(L"ExperimentForm");
        const auto& attributes = root.get_child(L"<xmlattr>");
        ExperimentFormContent content;
        const auto version = formVersion(attributes);
        content.chipType = LibOrvid::Analysis::chipTypeFromString(attributes.get<std::wstring>(L"ChipType", L"morvanth"))
                               .value_or(LibOrvid::Analysis::ChipType::Morvanth);
        content.comments = attributes.get<std::wstring>(L"Comments");
        const auto& list = root.get_child(L"Fluorophores");
        const auto count = countChildren(list, L"Fluorophore");
        const bool legacyThree = isLegacyThreeChannelForm(version, count);
        const bool legacySix = isLegacySixChannelForm(version, count);
        for (const auto& [name, element] : list) {
            if (name != L"Fluorophore") {
                continue;
            }
            FluorophoreDescription description;
            description.name = element.get<std::wstring>(L"<xmlattr>.Name");
            const auto idText = element.get<std::wstring>(L"<xmlattr>.FluorophoreID");
            description.targetId = element.get<std::wstring>(L"<xmlattr>.TargetID");
            const auto colorId = element.get<std::wstring>(L"<xmlattr>.ColorID");
            if (!legacyThree && !legacySix && version != 2) {
                continue;
            }
            const auto id = static_cast<std::int64_t>(formStoul(idText));
            std::size_t channel = 0;
            if (legacyThree) {
                channel = formChannel(2 * (id - 1), fluorophoreError);
                description.colorId = legacyColorId(colorId);
                description.colorName = legacyColorName(static_cast<std::size_t>(id - 1), 3).toStdWString();
            } else if (legacySix) {
                channel = formChannel(id - 1, fluorophoreError);
                description.colorId = colorId;
                description.colorName = legacyColorName(channel, 6).toStdWString();
            } else {
                channel = formChannel(id - 1, fluorophoreError);
                description.colorId = colorId;
                description.colorName = element.get<std::wstring>(L"<xmlattr>.ColorName");
            }
            content.fluorophores[channel] = std::move(description);
        }
        return content;
    });
}

LibOrvid::ScanningParameters readScanningFormXml(const std::wstring& xml)
{
    return withFormErrors(exposureError, [&] {
        const auto tree = parseFormXml(xml);
        const auto& root = tree.get_child(L"ScanningForm");
        const auto& attributes = root.get_child(L"<xmlattr>");
        const auto version = formVersion(attributes);
        LibOrvid::ScanningParameters scanning;
        scanning.zValue = formStod(attributes.get<std::wstring>(L"ZValue"));
        const auto& list = root.get_child(L"Channels");
        const auto count = countChildren(list, L"Channel");
        const bool legacyThree = isLegacyThreeChannelForm(version, count);
        const bool legacySix = isLegacySixChannelForm(version, count);
        for (const auto& [name, element] : list) {
            if (name != L"Channel") {
                continue;
            }
            const auto id = static_cast<std::int64_t>(formStoul(element.get<std::wstring>(L"<xmlattr>.IlluminationID")));
            const auto exposure = element.get<std::wstring>(L"<xmlattr>.ExposureTime");
            std::int64_t channel = 0;
            if (legacyThree) {
                channel = 14 - 2 * id;
            } else if (legacySix) {
                channel = 7 - id;
            } else if (version == 2) {
                channel = id - 1;
            } else {
                continue;
            }
            scanning.exposureTimes[formChannel(channel, exposureError)] = formStoul(exposure);
        }
        return scanning;
    });
}

Data::ChannelSamples readChamberFormXml(const std::wstring& xml)
{
    return withFormErrors(chamberError, [&] {
        const auto tree = parseFormXml(xml);
        const auto& root = tree.get_child(L"ChamberForm");
        const auto& attributes = root.get_child(L"<xmlattr>");
        const auto version = formVersion(attributes);
        const auto& list = root.get_child(L"Fluorophores");
        const bool legacyThree = isLegacyThreeChannelForm(version, countChildren(list, L"Fluorophore"));
        Data::ChannelSamples samples;
        for (const auto& [name, element] : list) {
            if (name != L"Fluorophore") {
                continue;
            }
            const auto id = static_cast<std::int64_t>(formStoul(element.get<std::wstring>(L"<xmlattr>.FluorophoreID")));
            Data::ChannelSample sample;
            sample.sampleType = sampleTypeFromString(element.get<std::wstring>(L"<xmlattr>.SampleType"));
            const auto concentration = element.get<std::wstring>(L"<xmlattr>.StandardConcentration");
            if (sample.sampleType == 3) {
                sample.referenceConcentration = formStod(concentration);
            }
            sample.dilution = formStod(element.get<std::wstring>(L"<xmlattr>.DilutionFactor"));
            samples[formChannel(legacyThree ? 2 * id - 2 : id - 1, chamberError)] = sample;
        }
        return samples;
    });
}

std::wstring readChamberComment(const std::wstring& xml)
{
    return withFormErrors(chamberError, [&] {
        const auto tree = parseFormXml(xml);
        return tree.get_child(L"ChamberForm.<xmlattr>").get<std::wstring>(L"ChamberComment", L"");
    });
}

std::wstring readChamberSampleId(const std::wstring& xml)
{
    const auto sampleId = withFormErrors(chamberError, [&] {
        const auto tree = parseFormXml(xml);
        return tree.get_child(L"ChamberForm.<xmlattr>").get_optional<std::wstring>(L"SampleID");
    });
    if (!sampleId) {
        throw LibUtils::RuntimeError(L"Unable to retrieve chamber data");
    }
    return *sampleId;
}

LibOrvid::Analysis::ChamberQuality readDisplayResultsXml(const std::wstring& xml)
{
    const auto tree = parseFormXml(xml);
    const auto& root = tree.get_child(L"DisplayResults");
    LibOrvid::Analysis::ChamberQuality quality;
    quality.generalFlag = root.get<std::wstring>(L"<xmlattr>.ColoredGeneralQualityFlag");
    for (const auto& [name, flag] : root.get_child(L"QualityFlags")) {
        if (name == L"<xmlattr>" || name == L"<xmlcomment>") {
            continue;
        }
        const auto& attributes = flag.get_child(L"<xmlattr>");
        auto flagName = attributes.get<std::wstring>(L"Name");
        auto color = attributes.get<std::wstring>(L"Color");
        auto score = attributes.get<std::wstring>(L"Score");
        quality.flags[std::move(flagName)] = {std::move(color), std::move(score)};
    }
    return quality;
}

namespace {

boost::optional<bool> officialTemplateFlag(std::wstring text)
{
    const auto first = text.find_first_not_of(L" \t\r\n");
    const auto last = text.find_last_not_of(L" \t\r\n");
    text = first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
    if (text == L"true" || text == L"1") {
        return true;
    }
    if (text == L"false" || text == L"0") {
        return false;
    }
    return boost::none;
}

void readDetailsInOrder(const pt::wptree& root, ExperimentDetailsContent& content)
{
    auto& details = content.details;
    details.experimentId = root.get<std::wstring>(L"ExperimentID");
    details.serialNumber = root.get<std::wstring>(L"SerialNumber");
    details.scannerResolution = root.get<std::wstring>(L"ScannerResolution");
    details.softwareVersion = root.get<std::wstring>(L"SoftwareVersion", L"Unknown");
    const auto version = LibUtils::VostraVersion::fromString(QString::fromStdWString(details.softwareVersion).toStdString());
    details.softwareVersionNumber = version ? *version : LibUtils::VostraVersion{0, 0, 0, 3};
    details.softwareCommercialName = root.get<std::wstring>(L"SoftwareCommercialName", L"Unknown");
    details.timestamp = root.get<std::wstring>(L"Timestamp");
    details.userName = root.get<std::wstring>(L"UserName");
    details.scannerType = root.get<std::wstring>(L"ScannerType", L"Kavri3");
    details.mixName = root.get<std::wstring>(L"MixName", L"n.a.");
    details.templateName = root.get<std::wstring>(L"TemplateName", L"n.a.");
    const auto official = root.get_optional<std::wstring>(L"IsOfficialTemplate");
    details.isOfficialTemplate = official ? officialTemplateFlag(*official).value_or(false) : false;
    details.kitName = root.get<std::wstring>(L"KitName", L"n.a.");
    details.chipHolderId = root.get<std::wstring>(L"ChipHolderID", L"n.a.");
    if (const auto poolings = root.get_child_optional(L"Poolings")) {
        std::vector<std::vector<std::wstring>> lists;
        for (const auto& [poolingName, pooling] : *poolings) {
            if (poolingName == L"<xmlattr>" || poolingName == L"<xmlcomment>") {
                continue;
            }
            std::vector<std::wstring> labels;
            for (const auto& [chamberName, chamber] : pooling) {
                if (chamberName != L"<xmlattr>" && chamberName != L"<xmlcomment>") {
                    labels.push_back(chamber.data());
                }
            }
            lists.push_back(std::move(labels));
        }
        content.poolings = std::move(lists);
    }
    content.regulatoryUid = root.get<std::wstring>(L"RegulatoryUid", L"");
}

} // namespace

ExperimentDetailsContent readExperimentDetailsXml(const std::wstring& xml)
{
    ExperimentDetailsContent content;
    try {
        const auto tree = parseFormXml(xml);
        readDetailsInOrder(tree.get_child(L"ExperimentDetails"), content);
    } catch (const std::exception&) {
        LibUtils::log(L"Unable to parse experiment details", LibUtils::Warning);
    }
    return content;
}

ChipPosition readChipDetailsXml(const std::wstring& xml)
{
    const auto texts = withFormErrors(chamberError, [&] {
        const auto tree = parseFormXml(xml);
        const auto& attributes = tree.get_child(L"ChipDetails.<xmlattr>");
        return std::make_pair(attributes.get<std::wstring>(L"ChipPositionNo"),
                              attributes.get<std::wstring>(L"HolderPositionNo"));
    });
    return {formStoull(texts.first), formStoull(texts.second)};
}

} // namespace Vostra::LibOrvidQt::IO
