/*
 * Cuts every channel image and the chamber mask down to the chamber plus a margin, smooths the
 * channels and finds the background threshold on the reference channel. The rectangle and the
 * kernel size are settled first, then one parallel pass crops and a second, which needs those
 * crops, smooths and computes the threshold. The grey ranges become quality criteria at the end,
 * outside the parallel work. The caller gets the threshold and the crop's origin.
 */
#include "liborvid/analysis/steps/ImagePreTreatment.h"

#include "analysis/steps/GaussianKernel.h"
#include "imageprocessing/ImageOperations.h"
#include "imageprocessing/Parallel.h"
#include "liborvid/analysis/KMeans1d.h"
#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

using namespace LibImageProcessing;
using LibUtils::narrow;
using LibUtils::SizePoint;

namespace {

constexpr std::size_t backgroundClusters = 5;
constexpr double kmeansEpsilon = 5.0;

// Moves [origin, end) so that it is at least `wanted` long: the start side moves first,
// the end side only by what the image edge at 0 stops.
void widen(int& origin, int& end, int wanted)
{
    if (end - origin >= wanted) {
        return;
    }
    // With origin 30, end 100 and wanted 120, d is 50: the origin can give only 30, so the end
    // moves by 20 and the span becomes 0 to 120.
    const int d = wanted - (end - origin);
    if (origin >= d) {
        origin -= d;
    } else {
        end += d - origin;
        origin = 0;
    }
}

} // namespace

// The margin counts on both sides, hence twice in each dimension.
SizePoint extendedChamberSize(const Config& config, const ChamberLocatorResult& located)
{
    const std::size_t margin = config.marginInPixels();
    return {located.width + 2 * margin, located.height + 2 * margin};
}

ImagePreTreatment::ImagePreTreatment(std::wostream& log, QualityCriteria& qualityCriteria, const Config& config)
    : Step(2, L"Image pre-treatment", log), m_qualityCriteria(qualityCriteria), m_config(config)
{
}

std::pair<SizePoint, SizePoint> ImagePreTreatment::cropRectangle(const ChamberLocatorResult& located,
                                                                 const Image& reference) const
{
    // Two droplet diameters in pixels must be a margin the image coordinates can hold.
    if (!(m_config.m_resolution > 0.0) || !(m_config.m_drop_diameter >= 0.0) ||
        !(2 * m_config.m_drop_diameter / m_config.m_resolution < 1e8)) {
        // The tests above are written as negated comparisons so that NaN is refused as well.
        throw LibUtils::RuntimeError(L"Invalid m_drop_diameter or m_resolution for the chamber margin");
    }
    const int m = narrow<int>(m_config.marginInPixels());
    const int width = narrow<int>(reference.width());
    const int height = narrow<int>(reference.height());
    // The outermost of the two corners on each side is used, so a tilted chamber still fits. Left
    // corners at x 100 and 110 with a margin of 20 give 80.
    int ox = std::max(narrow<int>(std::min(located.topLeft.x(), located.bottomLeft.x())) - m, 0);
    int oy = std::max(narrow<int>(std::min(located.topLeft.y(), located.topRight.y())) - m, 0);
    int ex = std::min(narrow<int>(std::max(located.topRight.x(), located.bottomRight.x())) + m, width);
    int ey = std::min(narrow<int>(std::max(located.bottomLeft.y(), located.bottomRight.y())) + m, height);

    // This must precede widen, which knows nothing of the image's far edge. When it pushes the
    // end, the end becomes exactly the wanted length, and this check has shown that this fits the
    // image.
    const SizePoint extended = extendedChamberSize(m_config, located);
    if (extended.x() > reference.width() || extended.y() > reference.height()) {
        throw LibUtils::RuntimeError(L"Unable to fit the extended mask in the image, check your resolution");
    }
    widen(ox, ex, narrow<int>(extended.x()));
    widen(oy, ey, narrow<int>(extended.y()));
    return {{narrow<std::size_t>(ox), narrow<std::size_t>(oy)}, {narrow<std::size_t>(ex), narrow<std::size_t>(ey)}};
}

// Requires the iteration count to be set, since it is dereferenced unchecked; backgroundThreshold
// calls this only in that case.
double ImagePreTreatment::kmeansBackgroundThreshold(const Image& image) const
{
    Image copy = image;
    if (m_config.m_kmeans_down_sampling) {
        const auto factor = *m_config.m_kmeans_down_sampling;
        if (factor == 0) {
            throw LibUtils::RuntimeError(L"Invalid m_kmeans_down_sampling: 0");
        }
        // A factor of 4 gives a scale of 0.25, so the clustering runs on far fewer values.
        copy = resize(copy, 1.0 / static_cast<double>(factor));
    }
    const std::vector<double> values = toVector(copy);
    const auto iterations = *m_config.m_number_of_kmeans_iterations_for_background_thresholding;
    if (iterations == 0) {
        throw LibUtils::RuntimeError(L"Invalid m_number_of_kmeans_iterations_for_background_thresholding: 0");
    }
    // The same chamber gives the same threshold on every run and every thread.
    seedKMeansRandomGenerator();
    const KMeans1d clusters(values, backgroundClusters, iterations, kmeansEpsilon);
    return clusters.thresholds().front();
}

// The background's own sigma wins when set; otherwise the general smoothing sigma applies. The key
// passed along names the setting the sigma came from.
Image ImagePreTreatment::backgroundBlur(const Image& reference) const
{
    const double sigma = m_config.m_sigma_for_background_thresholding.value_or(m_config.m_pretreatment_gaussian_sigma);
    const std::wstring key = m_config.m_sigma_for_background_thresholding ? L"m_sigma_for_background_thresholding"
                                                                          : L"m_pretreatment_gaussian_sigma";
    return gaussianBlur(reference, gaussianKernelSize(sigma, key), sigma);
}

// K-means takes precedence over multiple Otsu, and that over plain Otsu. Only k-means can work on
// the unsmoothed reference; both Otsu variants read the blurred image.
double ImagePreTreatment::backgroundThreshold(const Image& reference, const Image& blurred) const
{
    if (m_config.m_number_of_kmeans_iterations_for_background_thresholding) {
        return kmeansBackgroundThreshold(m_config.m_kmeans_use_smoothed_image ? blurred : reference);
    }
    if (m_config.m_use_multiple_otsu) {
        return multiOtsuThresholds(blurred).first;
    }
    return otsuThreshold(blurred).second;
}

// Changes both arguments: the chip's images and the mask in located become crops. The corners in
// located stay in full-image coordinates, so the returned origin is needed to convert them: x 150
// with an origin of 80 is 70 in the crop.
std::pair<double, SizePoint> ImagePreTreatment::run(ChipAllChannels& chip, ChamberLocatorResult& located)
{
    logBegin();
    const std::size_t reference = m_config.m_reference_channel;
    const auto [origin, end] = cropRectangle(located, chip.image(reference));
    // Checked before anything is cropped, so that a failure leaves the chip as it was.
    const double sigma = m_config.m_pretreatment_gaussian_sigma;
    const std::size_t kernel = gaussianKernelSize(sigma, L"m_pretreatment_gaussian_sigma");

    // The crop is the raw image; the smoothing below makes the working image from it. The
    // channels and the mask are cropped side by side.
    struct Channel {
        // The image pointers lead into the chip's own containers, so no channel may be added or
        // removed while these records are in use.
        std::size_t number;
        Image* working;
        Image* raw;
        std::pair<double, double> range;
    };
    std::vector<Channel> channels;
    for (auto& [channel, image] : chip.images) {
        channels.push_back({channel, &image, &chip.rawImages.at(channel), {}});
    }
    // The one extra index is the mask: with 3 channels, tasks 0 to 2 crop images and task 3 crops
    // the mask. Each task writes only its own targets.
    parallelFor(channels.size() + 1, [&](std::size_t i) {
        if (i == channels.size()) {
            // The same rectangle as for the channels keeps mask and image pixels aligned.
            located.croppedChamberMask = crop(located.chamberMask, origin, end);
        } else {
            *channels[i].raw = crop(*channels[i].working, origin, end);
            *channels[i].working = Image();
        }
    });

    // The smoothing of each channel, with its grey range, and the background threshold of the
    // reference are independent of one another. Where the threshold's blur of the reference is
    // the reference's smoothing (no sigma of its own), the reference's task finds it on that.
    const auto referenceChannel = std::find_if(channels.begin(), channels.end(),
                                               [&](const Channel& c) { return c.number == reference; });
    // Without its own sigma, backgroundBlur would use the same sigma and kernel as the channel
    // smoothing, so that result can be reused.
    const bool blurShared = referenceChannel != channels.end() && !m_config.m_sigma_for_background_thresholding;
    // The 0 is only a filler when nothing is shared; the task tests blurShared before comparing
    // with it.
    const std::size_t sharing = blurShared ? static_cast<std::size_t>(referenceChannel - channels.begin()) : 0;
    const Image& rawReference = chip.rawImage(reference);
    // Exactly one task writes this, either the extra one or the reference channel's, so it needs
    // no lock.
    double threshold = 0.0;
    // With 3 channels this runs 3 tasks when the blur is shared and 4 when it is not.
    parallelFor(channels.size() + (blurShared ? 0 : 1), [&](std::size_t i) {
        if (i == channels.size()) {
            threshold = backgroundThreshold(rawReference, backgroundBlur(rawReference));
            return;
        }
        *channels[i].working = gaussianBlur(*channels[i].raw, kernel, sigma);
        channels[i].range = minMax(*channels[i].working);
        if (blurShared && i == sharing) {
            threshold = backgroundThreshold(rawReference, *channels[i].working);
        }
    });

    for (const auto channel : m_config.analysedChannels()) {
        const auto smoothed = std::find_if(channels.begin(), channels.end(),
                                           [&](const Channel& c) { return c.number == channel; });
        // The range found during smoothing is reused; an analysed channel not among the smoothed
        // ones is measured here.
        const auto [low, high] = smoothed != channels.end() ? smoothed->range : minMax(chip.image(channel));
        // The value is a difference, not a quotient: greys from 0.1 to 0.7 give 0.6.
        m_qualityCriteria.set(channel, L"qc_dynamic_range_ratio", high - low);
    }
    logEnd();
    return {threshold, origin};
}

} // namespace Vostra::LibOrvid::Analysis::Steps
