#pragma once
// The large experiment of the file benchmarks: 48 chambers of 20,000 droplets in 3 channels,
// each chamber with its three generated full-size channel images. Header-only, as the Qt
// main: the support library stays free of the data model, which the benchmarks that include
// this link anyway.

#include "chambergen/ChamberGenerator.h"
#include "liborvidqt/data/Channels.h"
#include "liborvidqt/data/Experiment.h"

#include <QImage>

#include <cstring>
#include <string>
#include <vector>

namespace Vostra::BenchSupport {

constexpr std::size_t largeChamberCount = 48;
constexpr std::size_t largeDropletsPerChamber = 20000;

inline const std::vector<std::size_t>& largeExperimentChannels()
{
    static const std::vector<std::size_t> channels{0, 2, 4};
    return channels;
}

// The three channel images of one generated full-size chamber, as 16-bit grey images.
inline std::vector<QImage> generatedChamberImages()
{
    const auto chamber = ChamberGen::generateChamber(ChamberGen::fullSizeChamber(3));
    std::vector<QImage> images;
    for (const cv::Mat& mat : chamber.images) {
        QImage image(mat.cols, mat.rows, QImage::Format_Grayscale16);
        for (int row = 0; row < mat.rows; ++row) {
            std::memcpy(image.scanLine(row), mat.ptr(row), static_cast<std::size_t>(mat.cols) * 2);
        }
        images.push_back(image);
    }
    return images;
}

// Experiment "Bench", chambers "<chip>-A0" to "<chip>-A47", all with the same images.
// Every chamber gets `quality` as its quality record.
inline LibOrvidQt::Data::Experiment largeExperiment(const std::wstring& chip = L"C",
                                                    const LibOrvid::Analysis::ChamberQuality& quality = {L"Green", {}})
{
    LibOrvidQt::Data::ChannelMap channelMap;
    LibOrvid::ScanningParameters scanning;
    for (std::size_t id : largeExperimentChannels()) {
        channelMap[id] = {L"F", L"T", LibOrvidQt::channelColorIds().at(id), LibOrvidQt::channelColorNames().at(id)};
        scanning.exposureTimes[id] = 100;
    }
    LibOrvidQt::Data::Experiment experiment(L"Bench", channelMap, scanning, L"", {}, L"", boost::none);
    const std::vector<QImage> images = generatedChamberImages();
    for (std::size_t c = 0; c < largeChamberCount; ++c) {
        std::vector<LibOrvid::Droplet> droplets(largeDropletsPerChamber);
        for (std::size_t d = 0; d < largeDropletsPerChamber; ++d) {
            droplets[d].position = {static_cast<std::int32_t>(d % 1000), static_cast<std::int32_t>(d / 1000)};
            for (std::size_t id : largeExperimentChannels()) {
                droplets[d].fluorescence[id] = (d * 7919 + id * 104729 + c) % 60000;
            }
        }
        LibOrvidQt::Data::ChannelSamples samples{{0, {}}, {2, {}}, {4, {}}};
        experiment.addChamber(LibOrvidQt::Data::Chamber(chip, L"A" + std::to_wstring(c), L"S", L"", std::move(droplets),
                                                        samples, {}, images, L"", quality, {}));
    }
    return experiment;
}

} // namespace Vostra::BenchSupport
