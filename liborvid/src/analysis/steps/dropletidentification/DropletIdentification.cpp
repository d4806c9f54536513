#include "liborvid/analysis/steps/dropletidentification/DropletIdentification.h"

#include "liborvid/analysis/DropletStatus.h"
#include "liborvid/analysis/steps/dropletidentification/ClassicKernels.h"
#include "liborvid/analysis/steps/dropletidentification/DensityMaps.h"
#include "liborvid/analysis/steps/dropletidentification/DropletGeometry.h"
#include "liborvid/analysis/steps/dropletidentification/ProfileMeasures.h"

#include "imageprocessing/FixedPoint.h"
#include "imageprocessing/ImageOperations.h"
#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"
#include "libutils/Rounding.h"

#include <opencv2/core.hpp>

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

using LibImageProcessing::Image;
using LibUtils::SizePoint;

// Droplets are measured side by side in runs of this many.
constexpr std::size_t dropletsPerTask = 256;

struct DiscSum {
    double sum = 0.0;
    double count = 0.0;
};

// For every droplet, the sum and the number of the image's values at the pixels of the disc
// pattern around its centre that lie in the image.
std::vector<DiscSum> discSums(const LibImageProcessing::FixedPointImage& image, const DropletContainer_t& droplets,
                              const std::vector<cv::Point>& disc)
{
    std::vector<DiscSum> sums(droplets.size());
    LibImageProcessing::parallelForEach(droplets.size(), dropletsPerTask, [&](std::size_t i) {
        const SizePoint centre = droplets[i].center();
        const int cx = LibUtils::narrow<int>(centre.x());
        const int cy = LibUtils::narrow<int>(centre.y());
        DiscSum& s = sums[i];
        for (const cv::Point& d : disc) {
            const int x = cx + d.x;
            const int y = cy + d.y;
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) {
                s.sum += static_cast<double>(image.at(x, y));
                s.count += 1.0;
            }
        }
    });
    return sums;
}

bool exceeds(const CentreValues& map, std::size_t droplet, double limit)
{
    return static_cast<double>(map[droplet]) > limit;
}

void rejectWhen(bool failed, Droplet& droplet, DropletStatus status)
{
    if (failed) {
        droplet.status = statusCode(status);
    }
}

} // namespace

Image signalImage(const ChipAllChannels& chip, const Config& config)
{
    VEXOR_EXPECTS(!chip.empty());
    const Image& reference = workingImage(chip, config.m_reference_channel);
    if (!config.m_signal_channel_inclusion) {
        return Image(reference.mat()); // only read: a view of the reference image
    }
    const auto channels = config.analysedChannels();
    cv::Mat sum = cv::Mat::zeros(reference.mat().size(), CV_32F);
    for (const auto channel : channels) {
        sum += workingImage(chip, channel).mat();
    }
    sum /= static_cast<double>(channels.size());
    return Image(sum);
}

DropletIdentification::DropletIdentification(std::wostream& log, const Config& config, QualityCriteria& qualityCriteria,
                                             std::vector<LibImageProcessing::Feature>&& features)
    : DropletIdentificationBase(4, L"Droplet identification", log, config, qualityCriteria, std::move(features))
{
}

DropletIdentification::~DropletIdentification() = default;

DropletContainer_t DropletIdentification::run(const ChamberLocatorResult& chamberPosition, const ChipAllChannels& chip,
                                              const LibUtils::SizePoint& cropOrigin)
{
    // The regularity filters read the raw reference image only: they run beside the shape
    // tests, the fluorescence and the other maps, which are ready long before them.
    RegularityResponses responses;
    LibImageProcessing::BesideTask filtering([&] { responses = regularityResponses(chip); });
    return identify(
        chip,
        [&] {
            computeClassicMaps(chamberPosition, cropOrigin, chip, [&] {
                filtering.wait();
                return std::move(responses);
            });
        },
        [&](std::size_t droplet) { checkClassicMeasures(droplet); });
}

void DropletIdentification::computeClassicMaps(const ChamberLocatorResult& chamberPosition,
                                               const LibUtils::SizePoint& cropOrigin, const ChipAllChannels& chip,
                                               const std::function<RegularityResponses()>& responses)
{
    prepareMaps(chamberPosition, cropOrigin, chip);
    measureProfiles(chip);
    computeCoalescence(chip);
    computeOil(chip);
    paintRegularity(measureRegularity(responses()));
}

void DropletIdentification::measureProfiles(const ChipAllChannels& chip)
{
    DropletMaps& m = *maps;
    // A map is made (and read by its check) only when its limit is configured.
    if (!config.m_max_drop_atypicity && !config.m_max_region_abnormality && !config.m_max_symmetry_error &&
        !config.m_max_dome_error) {
        return;
    }
    const CentrePixels& centres = *m.centrePixels;
    const auto emptyWhen = [&centres](const auto& limit) {
        return limit ? centres.emptyMap() : CentrePixels::PaintedMap();
    };
    CentrePixels::PaintedMap atypicity = emptyWhen(config.m_max_drop_atypicity);
    CentrePixels::PaintedMap symmetryError = emptyWhen(config.m_max_symmetry_error);
    CentrePixels::PaintedMap domeError = emptyWhen(config.m_max_dome_error);
    Image regionAbnormality = config.m_max_region_abnormality ? emptyCentreMap(m.chamberSize) : Image();
    // Read by the profile measures only.
    m.signal = signalImage(chip, config);
    VEXOR_EXPECTS(m.signal.width() > 0 && m.signal.height() > 0);

    const double d = dropletDiameter();
    const double r1 = d / 4.0;
    const double r2 = d / 3.0;
    const Image kernel = domeKernel(r1);
    const ProfileContext context{m.signal, config};
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        const Droplet& droplet = droplets[i];
        if (!isCandidate(droplet)) {
            continue;
        }
        const ProfileMeasure measure = profileMeasures(context, droplet, kernel, r1, r2);
        if (config.m_max_drop_atypicity) {
            centres.paint(atypicity, i, (measure.symmetry + measure.dome) / 2.0);
        }
        if (config.m_max_region_abnormality) {
            markCentre(regionAbnormality, droplet.center(), static_cast<float>(measure.symmetry));
        }
        if (config.m_max_symmetry_error) {
            centres.paint(symmetryError, i, measure.symmetry);
        }
        if (config.m_max_dome_error) {
            centres.paint(domeError, i, measure.dome);
        }
    }
    if (config.m_max_drop_atypicity) {
        m.atCentre.atypicity = centres.atCentres(atypicity);
    }
    if (config.m_max_symmetry_error) {
        m.atCentre.symmetryError = centres.atCentres(symmetryError);
    }
    if (config.m_max_dome_error) {
        m.atCentre.domeError = centres.atCentres(domeError);
    }
    if (config.m_max_region_abnormality) {
        // A neighbourhood average of the symmetry measure, on the scale of the density maps.
        m.atCentre.regionAbnormality = valuesAtCentres(wideDensity(regionAbnormality, d), droplets, isCandidate);
    }
}

void DropletIdentification::computeCoalescence(const ChipAllChannels& chip)
{
    if (!config.m_coalescences_removal_radius) {
        return;
    }
    using namespace LibImageProcessing;
    const Image& image = workingImage(chip, config.m_reference_channel);
    const std::size_t r = LibUtils::roundToSize(*config.m_coalescences_removal_radius);
    const Image eroded = erode(image, r);
    const Image opened = dilate(eroded, r);
    const Image topHat = subtract(image, opened);

    const Image relativeTopHat = divide(topHat, image);
    const Image inside = config.m_normalize_inside_coalescence
                             ? relativeTopHat
                             : gaussianBlur(multiply(relativeTopHat, divide(eroded, image)), 31, 10.0);
    Image coalescence = invert(threshold(inside, config.m_coalescences_max_inside_threshold));

    const Image rim = subtract(add(opened, opened), add(eroded, image));
    const Image closedRim = erode(dilate(rim, r), r);
    maps->atCentre.coalescence = valuesAtCentres(
        add(coalescence, threshold(closedRim, config.m_coalescences_min_boundary_threshold)), droplets, isCandidate);
}

DropletIdentification::RegularityResponses
DropletIdentification::regularityResponses(const ChipAllChannels& chip) const
{
    using LibImageProcessing::FixedPointImage;
    // Both fixed-point filters start from the same 16-bit levels, whose pixels then take the
    // external response. The fixed-point filter saturates negative responses to 0: clearing
    // the values below 0 after each filter would change nothing.
    RegularityResponses responses;
    FixedPointImage levels = FixedPointImage::of(rawImage(chip, config.m_reference_channel));
    FixedPointImage laplacian;
    LibImageProcessing::parallelFor(2, [&](std::size_t i) {
        if (i == 0) {
            responses.internal = levels.filtered(internalRegularityKernel(config.m_internal_regularity_factor));
        } else {
            laplacian = levels.filtered(laplacianKernel());
        }
    });
    responses.external = laplacian.filtered(
        logKernel(config.m_external_regularity_log_size, config.m_external_regularity_log_std), std::move(levels));
    return responses;
}

DropletIdentification::RegularityValues
DropletIdentification::measureRegularity(const RegularityResponses& responses) const
{
    const double d = dropletDiameter();
    RegularityValues values;
    LibImageProcessing::parallelFor(2, [&](std::size_t i) {
        if (i == 0) {
            for (const DiscSum& s : discSums(responses.internal, droplets,
                                             discPattern(config.m_internal_regularity_radius_percentage * d))) {
                values.internal.push_back(s.sum);
            }
        } else {
            for (const DiscSum& s : discSums(responses.external, droplets,
                                             discPattern(config.m_external_regularity_radius_percentage * d * 0.5))) {
                values.external.push_back(s.sum / s.count);
            }
        }
    });
    return values;
}

void DropletIdentification::paintRegularity(const RegularityValues& values)
{
    // In the droplets' order: where droplets overlap, the last one painted holds the centre.
    const CentrePixels& centres = *maps->centrePixels;
    CentrePixels::PaintedMap internal = centres.emptyMap();
    CentrePixels::PaintedMap external = centres.emptyMap();
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        centres.paint(internal, i, values.internal[i]);
        centres.paint(external, i, values.external[i]);
    }
    maps->atCentre.internalRegularity = centres.atCentres(internal);
    maps->atCentre.externalRegularity = centres.atCentres(external);
}

void DropletIdentification::computeOil(const ChipAllChannels& chip)
{
    using namespace LibImageProcessing;
    DropletMaps& m = *maps;
    if (!config.m_oil_min_threshold) {
        return; // nothing reads the map
    }
    const Image& raw = rawImage(chip, config.m_reference_channel);
    const std::size_t r = config.m_oil_radius;
    const Image opening = dilate(erode(raw, r), r);
    const Image closing = erode(dilate(raw, r), r);
    m.atCentre.oil =
        valuesAtCentres(threshold(divide(opening, closing), *config.m_oil_min_threshold), droplets, isCandidate);
}

void DropletIdentification::checkClassicMeasures(std::size_t i)
{
    const MapsAtCentres& m = maps->atCentre;
    if (config.m_max_drop_atypicity) {
        rejectWhen(exceeds(m.atypicity, i, *config.m_max_drop_atypicity), droplets[i], DropletStatus::Atypical);
    }
    if (config.m_max_region_abnormality) {
        rejectWhen(exceeds(m.regionAbnormality, i, *config.m_max_region_abnormality), droplets[i],
                   DropletStatus::AbnormalRegion);
    }
    if (config.m_coalescences_removal_radius) {
        rejectWhen(exceeds(m.coalescence, i, 0.5), droplets[i], DropletStatus::Coalescence);
    }
    rejectWhen(exceeds(m.internalRegularity, i, config.m_internal_regularity_threshold), droplets[i],
               DropletStatus::InternalIrregularity);
    rejectWhen(exceeds(m.externalRegularity, i, config.m_external_regularity_threshold), droplets[i],
               DropletStatus::ExternalIrregularity);
    if (config.m_max_symmetry_error) {
        rejectWhen(exceeds(m.symmetryError, i, *config.m_max_symmetry_error), droplets[i],
                   DropletStatus::SymmetryError);
    }
    if (config.m_max_dome_error) {
        rejectWhen(exceeds(m.domeError, i, *config.m_max_dome_error), droplets[i], DropletStatus::DomeError);
    }
    if (config.m_oil_min_threshold) {
        rejectWhen(exceeds(m.oil, i, *config.m_oil_min_threshold), droplets[i], DropletStatus::Oil);
    }
}

} // namespace Vostra::LibOrvid::Analysis::Steps
