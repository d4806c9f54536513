/*
 * Builds a reader archive out of generated chambers. The forms, the configuration and the chip's
 * details go in first, then the chambers are generated in parallel and held in memory together,
 * and one loop enters them in order. A chamber first passes through the builder's own chamber
 * entries, then its channel images are added to the same folder as TIFFs.
 */
#include "zvxsupport/GeneratedChamberArchive.h"

#include "liborvid/analysis/ConfigWriter.h"

#include <QList>
#include <QtConcurrent/QtConcurrentMap>

#include <opencv2/imgcodecs.hpp>

#include <functional>
#include <stdexcept>

namespace Vostra::TestSupport::Zvx {

namespace {

// Numbers the channels by their place in the spec, so three of them give 0, 1, 2.
std::vector<std::size_t> channelsOf(const ChamberGen::ChamberSpec& spec)
{
    std::vector<std::size_t> channels;
    for (std::size_t channel = 0; channel < spec.channels.size(); ++channel) {
        channels.push_back(channel);
    }
    return channels;
}

// Twelve droplets in a row, x from 0 to 110 and y at 5, not derived from the generated images.
// Those with i = 0, 3, 6 and 9 hold 9000 in each channel, the other eight 1500.
std::vector<LibOrvid::Droplet> madeUpDroplets(const std::vector<std::size_t>& channels)
{
    std::vector<LibOrvid::Droplet> droplets;
    for (int i = 0; i < 12; ++i) {
        LibOrvid::Droplet droplet;
        droplet.position = LibUtils::Point<std::int32_t, 2>(10 * i, 5);
        for (const auto channel : channels) {
            droplet.fluorescence[channel] = i % 3 == 0 ? 9000 : 1500;
        }
        droplets.push_back(std::move(droplet));
    }
    return droplets;
}

// The entry names of a chamber's images up to the channel number: "<chip>", the folder,
// then "<chip>_<folder>_", joined by backslashes.
std::string imageEntryBase(const ChamberEntries& entries)
{
    const std::string folderName = chamberFolderName(entries);
    return entries.chip + "\\" + folderName + "\\" + entries.chip + "_" + folderName + "_";
}

std::vector<unsigned char> encoded(const cv::Mat& image, const char* extension)
{
    std::vector<unsigned char> bytes;
    if (!cv::imencode(extension, image, bytes)) {
        throw std::runtime_error("the chamber image does not encode");
    }
    return bytes;
}

QByteArray byteArrayOf(const std::vector<unsigned char>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// The display images "<chip>_<label>_<sample>_<k>.png": the channel images scaled to 8 bits.
void addDisplayPictures(ZvxArchiveBuilder& builder, const ChamberEntries& entries,
                        const ChamberGen::GeneratedChamber& chamber)
{
    const std::string base = imageEntryBase(entries);
    for (std::size_t channel = 0; channel < chamber.images.size(); ++channel) {
        cv::Mat grey;
        // The factor brings 16-bit values into 8 bits: 25600 becomes 100, and 65535 gives 255.996,
        // which rounds to 256 and is saturated to 255.
        chamber.images[channel].convertTo(grey, CV_8U, 1.0 / 256.0);
        builder.add(QString::fromStdString(base + std::to_string(channel + 1) + ".png"), byteArrayOf(encoded(grey, ".png")));
    }
}

} // namespace

// The letter runs first: n = 0 is A1, 7 is H1, 8 is A2.
std::string generatedChamberLabel(std::size_t n)
{
    return std::string(1, static_cast<char>('A' + n % 8)) + std::to_string(n / 8 + 1);
}

// The TIFFs are numbered by place in chamber.images, while the form and the flat PNGs go by
// entries.channels, so the two agree when the channels run 0, 1, 2 without gaps. The chip's
// details are left to the caller.
void addGeneratedChamber(ZvxArchiveBuilder& builder, const ChamberEntries& entries,
                         const ChamberGen::GeneratedChamber& chamber)
{
    builder.addChamber(entries);
    const std::string base = imageEntryBase(entries);
    for (std::size_t channel = 0; channel < chamber.images.size(); ++channel) {
        builder.add(QString::fromStdString(base + std::to_string(channel + 1) + ".tif"),
                    byteArrayOf(encoded(chamber.images[channel], ".tif")));
    }
}

ZvxArchiveBuilder generatedChamberArchive(const ChamberGen::ChamberSpec& spec, std::size_t chamberCount, bool pictures)
{
    const auto channels = channelsOf(spec);
    ZvxArchiveBuilder builder;
    builder.addCurrentForms(channels);
    builder.add(QStringLiteral("config.yaml"), LibOrvid::Analysis::configToYaml(ChamberGen::configFor(spec)));
    builder.addChip("CHIP", 1);
    // The chambers are drawn on all cores, then entered in order.
    std::vector<ChamberGen::ChamberSpec> specs;
    for (std::size_t n = 0; n < chamberCount; ++n) {
        ChamberGen::ChamberSpec chamberSpec = spec;
        // The seed depends on the chamber's number alone, not on the order of the threads:
        // spec.seed 5 gives 5, 6, 7.
        chamberSpec.seed = spec.seed + n;
        const std::string label = generatedChamberLabel(n);
        chamberSpec.chamberName = std::wstring(label.begin(), label.end());
        specs.push_back(std::move(chamberSpec));
    }
    const std::function<ChamberGen::GeneratedChamber(const ChamberGen::ChamberSpec&)> generate =
        [](const ChamberGen::ChamberSpec& chamberSpec) { return ChamberGen::generateChamber(chamberSpec); };
    // Returns only when all chambers are done and keeps the order of specs, so chambers[n] belongs
    // to label n below.
    const QList<ChamberGen::GeneratedChamber> chambers = QtConcurrent::blockingMapped<QList<ChamberGen::GeneratedChamber>>(specs, generate);
    for (std::size_t n = 0; n < chamberCount; ++n) {
        const std::string label = generatedChamberLabel(n);
        ChamberEntries entries;
        entries.chip = "CHIP";
        entries.label = label;
        entries.sampleId = "S" + std::to_string(n + 1);
        entries.channels = channels;
        entries.droplets = madeUpDroplets(channels);
        // The flat PNGs and the display pictures have the same entry names, so only one kind may
        // be entered.
        entries.images = !pictures;
        addGeneratedChamber(builder, entries, chambers[static_cast<int>(n)]);
        if (pictures) {
            addDisplayPictures(builder, entries, chambers[static_cast<int>(n)]);
        }
    }
    return builder;
}

} // namespace Vostra::TestSupport::Zvx
