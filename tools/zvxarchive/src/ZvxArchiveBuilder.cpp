/*
 * Composes the reader's XML and JSON texts by plain concatenation and gathers them, with images,
 * as named entries in memory. The form helpers are free functions without state; the builder's
 * chamber, chip and form methods call them and pass the results to add. Nothing reaches the disk
 * until write, which goes through the entries in the order they were added. Ordinary entries are
 * compressed by QuaZip, while those with a declared size are deflated here and written raw, so
 * that the recorded size can differ from the real one.
 */
#include "zvxsupport/ZvxArchiveBuilder.h"

#include "liborvidqt/data/Channels.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QImage>

#include <zlib.h>

#include <sstream>

namespace Vostra::TestSupport::Zvx {

namespace {

// The value goes in as it stands, so quotes, ampersands and angle brackets must reach this already
// escaped.
std::string attribute(const std::string& name, const std::string& value)
{
    return " " + name + "=\"" + value + "\"";
}

std::string versionAttribute(FormVersion version)
{
    return version == FormVersion::Two ? attribute("Version", "2") : std::string();
}

const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const std::string namespaces = " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                               " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

std::string narrow(const std::wstring& text)
{
    return QString::fromStdWString(text).toStdString();
}

// Compresses the content into a bare deflate stream, the form in which a zip entry holds its data;
// write needs it for entries it hands to QuaZip in raw mode.
QByteArray rawDeflate(const QByteArray& content)
{
    z_stream stream{};
    // Negative window bits tell zlib to leave out its own header and trailer, which do not belong
    // inside a zip entry.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for this stream's settings, so it must follow
    // deflateInit2. With that much room a single deflate call with Z_FINISH completes the stream,
    // and no loop is needed.
    QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(content.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes really produced; the rest would otherwise be
    // written as part of the entry.
    out.resize(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

// Channel 2 becomes FluorophoreID 3 with name "Dye2" and target "T2". A channel needs an entry in
// both colour tables, as it indexes them directly.
std::vector<FormFluorophore> currentFluorophores(const std::vector<std::size_t>& channels)
{
    std::vector<FormFluorophore> result;
    for (const auto channel : channels) {
        FormFluorophore fluorophore;
        fluorophore.id = static_cast<unsigned>(channel + 1);
        fluorophore.name = "Dye" + std::to_string(channel);
        fluorophore.target = "T" + std::to_string(channel);
        fluorophore.colorId = narrow(LibOrvidQt::channelColorIds().at(channel));
        fluorophore.colorName = narrow(LibOrvidQt::channelColorNames().at(channel));
        result.push_back(fluorophore);
    }
    return result;
}

// The exposure differs by channel, 100 for channel 0 and 130 for channel 3, so a test can tell
// from the value which channel was read.
std::vector<FormScanChannel> currentScanChannels(const std::vector<std::size_t>& channels)
{
    std::vector<FormScanChannel> result;
    for (const auto channel : channels) {
        result.push_back({static_cast<unsigned>(channel + 1), 100 + 10 * channel});
    }
    return result;
}

// Only the ID follows the channel; sample type, concentration and dilution keep the defaults of
// FormChamberChannel.
std::vector<FormChamberChannel> currentChamberChannels(const std::vector<std::size_t>& channels)
{
    std::vector<FormChamberChannel> result;
    for (const auto channel : channels) {
        FormChamberChannel form;
        form.fluorophoreId = static_cast<unsigned>(channel + 1);
        result.push_back(form);
    }
    return result;
}

std::string experimentFormXml(FormVersion version, const std::vector<FormFluorophore>& fluorophores,
                              const std::string& comments, const std::string& chipType)
{
    std::string xml = declaration + "<ExperimentForm" + namespaces + versionAttribute(version) +
                      attribute("ChipType", chipType) + attribute("Comments", comments) + ">\n  <Fluorophores>\n";
    for (const auto& f : fluorophores) {
        // Only Version 2 has the ColorName attribute; Version 1 goes straight to ColorID.
        xml += "    <Fluorophore" + (version == FormVersion::Two ? attribute("ColorName", f.colorName) : "") +
               attribute("ColorID", f.colorId) + attribute("Name", f.name) +
               attribute("FluorophoreID", std::to_string(f.id)) + attribute("TargetID", f.target) + " />\n";
    }
    return xml + "  </Fluorophores>\n</ExperimentForm>\n";
}

std::string scanningFormXml(FormVersion version, const std::vector<FormScanChannel>& channels, const std::string& zValue)
{
    std::string xml = declaration + "<ScanningForm" + namespaces + versionAttribute(version) +
                      attribute("ZValue", zValue) + ">\n  <Channels>\n";
    for (const auto& c : channels) {
        xml += "    <Channel" + attribute("IlluminationID", std::to_string(c.illuminationId)) +
               attribute("ExposureTime", std::to_string(c.exposure)) + " />\n";
    }
    return xml + "  </Channels>\n</ScanningForm>\n";
}

// A null pointer leaves its attribute out, whereas a pointer to an empty string writes the
// attribute with an empty value.
std::string chamberFormXml(FormVersion version, const std::vector<FormChamberChannel>& channels,
                           const std::string* sampleId, const std::string* comment)
{
    std::string xml = declaration + "<ChamberForm" + namespaces + versionAttribute(version) +
                      (comment ? attribute("ChamberComment", *comment) : "") +
                      (sampleId ? attribute("SampleID", *sampleId) : "") + ">\n  <Fluorophores>\n";
    for (const auto& c : channels) {
        xml += "    <Fluorophore" + attribute("FluorophoreID", std::to_string(c.fluorophoreId)) +
               attribute("SampleType", c.sampleType) + attribute("StandardConcentration", c.concentration) +
               attribute("DilutionFactor", c.dilution) + " />\n";
    }
    return xml + "  </Fluorophores>\n</ChamberForm>\n";
}

// ChipID is the fixed text "chip" whatever folder the entry lands in, so it does not identify the
// chip.
std::string chipDetailsXml(const std::string& chipPosition, const std::string& holderPosition)
{
    return declaration + "<ChipDetails" + namespaces + attribute("Version", "2") + attribute("ChipID", "chip") +
           attribute("ChipPositionNo", chipPosition) + attribute("HolderPositionNo", holderPosition) +
           attribute("ChipType", "V3") + attribute("ChipHolderType", "V3") + " />\n";
}

// Only the general flag follows the argument: "Red" still leaves the "Droplets" flag Green.
std::string displayResultsXml(const std::string& generalFlag)
{
    return declaration + "<DisplayResults" + attribute("ColoredGeneralQualityFlag", generalFlag) +
           ">\n  <QualityFlags>\n    <QualityFlag Name=\"Droplets\" Color=\"Green\" Score=\"0.9\" />\n"
           "  </QualityFlags>\n</DisplayResults>\n";
}

// The Version element is written here, so elements should not bring another. Names and texts go in
// unescaped, and a repeated name is written twice. Without poolings the Poolings element is
// missing altogether, while an empty inner list gives an empty Pooling.
std::string experimentDetailsXml(const std::vector<std::pair<std::string, std::string>>& elements,
                                 const std::vector<std::vector<std::string>>& poolings)
{
    std::string xml = declaration + "<ExperimentDetails" + namespaces + ">\n  <Version>2</Version>\n";
    for (const auto& [name, text] : elements) {
        xml += "  <" + name + ">" + text + "</" + name + ">\n";
    }
    if (!poolings.empty()) {
        xml += "  <Poolings>\n";
        for (const auto& pooling : poolings) {
            xml += "    <Pooling>\n";
            for (const auto& label : pooling) {
                xml += "      <Chamber>" + label + "</Chamber>\n";
            }
            xml += "    </Pooling>\n";
        }
        xml += "  </Poolings>\n";
    }
    return xml + "</ExperimentDetails>\n";
}

std::vector<std::pair<std::string, std::string>> completeDetailsElements()
{
    return {{"ExperimentID", "EXP-1"},        {"SerialNumber", "SN-7"},      {"ScannerResolution", "5.3"},
            {"SoftwareVersion", "2.1.0.4"},   {"SoftwareCommercialName", "Reader"}, {"Timestamp", "2026-12-01 10:00"},
            {"UserName", "ana"},              {"ScannerType", "Kavri4"},     {"MixName", "mix"},
            {"TemplateName", "tpl"},          {"IsOfficialTemplate", "true"}, {"KitName", "kit"},
            {"ChipHolderID", "H-1"}};
}

// A droplet at (3, 4) with 9000 in channel 0 is written as {"x":3,"y":4,"fluo":{"0":9000}}. A null
// artifacts pointer leaves the key out, an empty vector writes an empty array.
std::string analysisResultsJson(const std::vector<LibOrvid::Droplet>& droplets, const int* version,
                                const std::vector<Artifact>* artifacts)
{
    std::ostringstream json;
    json << "{\"data\":{";
    if (version) {
        // The trailing comma here and after the artefacts is right in each case, because the
        // droplets array always follows.
        json << "\"version\":" << *version << ",";
    }
    if (artifacts) {
        json << "\"artifacts\":[";
        for (std::size_t i = 0; i < artifacts->size(); ++i) {
            json << (i ? "," : "") << "{\"x\":" << (*artifacts)[i].x << ",\"y\":" << (*artifacts)[i].y << "}";
        }
        json << "],";
    }
    json << "\"droplets\":[";
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        const auto& d = droplets[i];
        json << (i ? "," : "") << "{\"x\":" << d.position[0] << ",\"y\":" << d.position[1] << ",\"fluo\":";
        if (d.fluorescence.empty()) {
            // This brace closes the droplet itself; the other branch needs two, one for "fluo" and
            // one for the droplet.
            json << "null}";
            continue;
        }
        json << "{";
        bool first = true;
        for (const auto& [channel, value] : d.fluorescence) {
            json << (first ? "" : ",") << "\"" << channel << "\":" << value;
            first = false;
        }
        json << "}}";
    }
    json << "]}}";
    return json.str();
}

QByteArray greyPng(int width, int height, int level)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    // On an 8-bit image fill takes the lowest byte of the pixel value, which is level here. Levels
    // run from 0 to 255; qRgb keeps only the low byte, so 260 would come out as 4.
    image.fill(qRgb(level, level, level));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Duplicate names are not looked for: adding a name twice makes two entries.
ZvxArchiveBuilder& ZvxArchiveBuilder::add(const QString& name, const QByteArray& content)
{
    m_entries.push_back({name, content, static_cast<std::uint64_t>(content.size()), false});
    return *this;
}

ZvxArchiveBuilder& ZvxArchiveBuilder::add(const QString& name, const std::string& content)
{
    return add(name, QByteArray::fromStdString(content));
}

// The declared size is kept beside the content without comparing the two; the flag sends the entry
// down the raw path in write.
ZvxArchiveBuilder& ZvxArchiveBuilder::addWithDeclaredSize(const QString& name, const QByteArray& content,
                                                          std::uint64_t declaredSize)
{
    m_entries.push_back({name, content, declaredSize, true});
    return *this;
}

ZvxArchiveBuilder& ZvxArchiveBuilder::addCurrentForms(const std::vector<std::size_t>& channels)
{
    add(QStringLiteral("ExperimentForm.xml"), experimentFormXml(FormVersion::Two, currentFluorophores(channels)));
    return add(QStringLiteral("ScanningForm.xml"), scanningFormXml(FormVersion::Two, currentScanChannels(channels)));
}

// An explicit folder replaces the label and sample id in the image names too, as these are built
// from the same result.
std::string chamberFolderName(const ChamberEntries& chamber)
{
    return chamber.folder.empty() ? chamber.label + "_" + chamber.sampleId : chamber.folder;
}

ZvxArchiveBuilder& ZvxArchiveBuilder::addChamber(const ChamberEntries& chamber)
{
    const auto folderName = chamberFolderName(chamber);
    const auto folder = QString::fromStdString(chamber.chip + "\\" + folderName + "\\");
    // An empty comment is passed as null, so the form has no ChamberComment attribute at all.
    const std::string* comment = chamber.comment.empty() ? nullptr : &chamber.comment;
    // The channels are numbered the current way, channel + 1, even when formVersion is One; that
    // setting only drops the Version attribute.
    std::vector<FormChamberChannel> forms = currentChamberChannels(chamber.channels);
    // Wrapped in std::string because a bare literal converts equally well to QByteArray, which
    // would make the call to add ambiguous.
    add(folder + "ChamberDetails.xml", std::string("<ChamberDetails />"));
    add(folder + "ChamberForm.xml", chamberFormXml(chamber.formVersion, forms, &chamber.sampleId, comment));
    add(folder + "AnalysisResults.xml", displayResultsXml());
    add(folder + "AnalysisResults.json", analysisResultsJson(chamber.droplets, &chamber.resultsVersion));
    if (chamber.images) {
        const auto base = QString::fromStdString(chamber.chip + "_" + folderName + "_");
        for (const auto channel : chamber.channels) {
            // With the defaults, channel 2 is entered as CHIP\A1_S1\CHIP_A1_S1_3.png and filled
            // with grey level 12.
            add(folder + base + QString::number(channel + 1) + ".png",
                greyPng(chamber.imageSide, chamber.imageSide, chamber.imageLevel + static_cast<int>(channel)));
        }
    }
    return *this;
}

// The chip's name must be the same as in ChamberEntries::chip, or the details land in a folder
// other than that of its chambers.
ZvxArchiveBuilder& ZvxArchiveBuilder::addChip(const std::string& chip, unsigned chipPosition, unsigned holderPosition)
{
    return add(QString::fromStdString(chip + "\\ChipDetails.xml"),
               chipDetailsXml(std::to_string(chipPosition), std::to_string(holderPosition)));
}

// Stops at the first entry that fails, so after false the file at path may be incomplete.
bool ZvxArchiveBuilder::write(const QString& path) const
{
    QuaZip zip(path);
    // Set before the first entry is opened, since names are encoded as entries are written.
    zip.setFileNameCodec("UTF-8");
    if (!zip.open(QuaZip::mdCreate)) {
        return false;
    }
    for (const auto& entry : m_entries) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(entry.name);
        if (!entry.lying) {
            if (!file.open(QIODevice::WriteOnly, info) || file.write(entry.content) != entry.content.size()) {
                return false;
            }
            file.close();
        } else {
            // In raw mode QuaZip neither compresses nor computes a checksum, so both are supplied.
            // The CRC is taken over the uncompressed content, as zip demands, which leaves the
            // size as the one value the caller can falsify.
            const auto crc = static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()),
                                                        static_cast<uInt>(entry.content.size())));
            const QByteArray compressed = rawDeflate(entry.content);
            info.uncompressedSize = static_cast<ulong>(entry.declaredSize);
            // The last argument turns on raw mode: the bytes are stored as given, and the size set
            // in info is recorded instead of a counted one.
            if (!file.open(QIODevice::WriteOnly, info, nullptr, crc, Z_DEFLATED, Z_DEFAULT_COMPRESSION, true) ||
                file.write(compressed) != compressed.size()) {
                return false;
            }
            file.close();
        }
        // Asked after close, because finishing an entry can fail even when its bytes were
        // accepted.
        if (file.getZipError() != ZIP_OK) {
            return false;
        }
    }
    // Closing writes the zip's central directory, so success is known only from the error state
    // afterwards.
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

} // namespace Vostra::TestSupport::Zvx
