/*
 * Turns a generated chamber image set and its known truth into a chamber or a whole experiment,
 * without running any image analysis. chamberOf() takes droplet positions and positive states from
 * the truth and makes up the fluorescence. generatedExperiment() repeats that for each chamber, so
 * all chambers share the same pictures and droplet positions and differ in noise and names.
 */
#include "datamodelsupport/UniformThresholds.h"
#include "datamodelsupport/GeneratedExperiment.h"

#include "datamodelsupport/ExperimentBuilder.h"

#include <QImage>

#include <opencv2/core.hpp>

#include <cmath>
#include <random>

namespace Vostra::TestSupport {

namespace {

// The noise in chamberOf() is at most 100 either way, so negatives stay within 900 to 1100 and
// positives within 7900 to 8100, well apart on both sides of the threshold.
constexpr std::uint64_t negativeLevel = 1000;
constexpr std::uint64_t positiveLevel = 8000;
constexpr std::size_t threshold = 4000;

QImage greyPicture(const cv::Mat& image)
{
    cv::Mat grey;
    // Scales 16-bit values to 8 bits: 25600 becomes 100. convertTo rounds and saturates, so 65535
    // ends at 255 and does not wrap to 0.
    image.convertTo(grey, CV_8U, 1.0 / 256.0);
    QImage picture(grey.cols, grey.rows, QImage::Format_Grayscale8);
    for (int row = 0; row < grey.rows; ++row) {
        // Copied row by row, because QImage pads its scan lines to a multiple of four bytes.
        std::copy(grey.ptr<uchar>(row), grey.ptr<uchar>(row) + grey.cols, picture.scanLine(row));
    }
    return picture;
}

} // namespace

LibOrvidQt::Data::Chamber chamberOf(const ChamberGen::GeneratedChamber& generated, std::size_t number)
{
    // Seeding by chamber number gives each chamber its own noise, the same on every run.
    std::mt19937_64 random(number + 1);
    std::uniform_int_distribution<int> spread(-100, 100);
    const std::size_t channels = generated.images.size();
    std::vector<LibOrvid::Droplet> droplets;
    for (const ChamberGen::TruthDroplet& truth : generated.truth.droplets) {
        // Droplets marked saturated or coalesced in the truth get no entry in the chamber.
        if (truth.saturated || truth.coalesced) {
            continue;
        }
        LibOrvid::Droplet droplet;
        droplet.position = {static_cast<std::int32_t>(std::lround(truth.x)), static_cast<std::int32_t>(std::lround(truth.y))};
        for (std::size_t channel = 0; channel < channels; ++channel) {
            // Channels for which the truth holds no entry count as negative.
            const bool positive = channel < truth.positive.size() && truth.positive[channel];
            // Negative noise wraps in the unsigned sum and still comes out right: 1000 and -100
            // give 900.
            droplet.fluorescence[channel] = (positive ? positiveLevel : negativeLevel) + spread(random);
        }
        droplets.push_back(droplet);
    }
    LibOrvidQt::Data::ArtifactPositions artefacts;
    for (const ChamberGen::TruthArtefact& artefact : generated.truth.artefacts) {
        artefacts.emplace_back(std::llround(artefact.x), std::llround(artefact.y));
    }
    std::vector<QImage> images;
    LibOrvidQt::Data::ChannelSamples samples;
    for (std::size_t channel = 0; channel < channels; ++channel) {
        images.push_back(greyPicture(generated.images[channel]));
        samples.emplace(channel, LibOrvidQt::Data::ChannelSample{});
    }
    const auto n = std::to_wstring(number + 1);
    LibOrvidQt::Data::Chamber chamber(L"C1", L"A" + n, L"S" + n, L"", std::move(droplets), std::move(samples),
                                      std::move(artefacts), std::move(images), L"",
                                      LibOrvid::Analysis::ChamberQuality{L"Green", {}}, {});
    chamber.setPosition(number);
    return chamber;
}

LibOrvidQt::Data::Experiment generatedExperiment(const ChamberGen::GeneratedChamber& generated, std::size_t chambers,
                                                 const std::wstring& name)
{
    std::vector<std::size_t> channels;
    for (std::size_t channel = 0; channel < generated.images.size(); ++channel) {
        channels.push_back(channel);
    }
    auto experiment = experimentWithChambers(channels, 0);
    experiment.setName(name);
    experiment.setConfig(ChamberGen::configFor(generated.spec));
    for (std::size_t number = 0; number < chambers; ++number) {
        experiment.addChamber(chamberOf(generated, number));
    }
    // Follows the chambers, because the zoning is sized by the experiment's chamber count.
    applyUniformThresholds(experiment, threshold);
    experiment.setModified(false);
    return experiment;
}

} // namespace Vostra::TestSupport
