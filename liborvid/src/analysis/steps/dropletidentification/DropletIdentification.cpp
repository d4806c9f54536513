#include "liborvid/analysis/steps/dropletidentification/DropletIdentification.h"

#include "liborvid/analysis/DropletStatus.h"
#include "liborvid/analysis/chipmasks/MaskDrawing.h"
#include "liborvid/analysis/steps/dropletidentification/ClassicKernels.h"
#include "liborvid/analysis/steps/dropletidentification/DensityMaps.h"
#include "liborvid/analysis/steps/dropletidentification/DropletGeometry.h"
#include "liborvid/analysis/steps/dropletidentification/ProfileMeasures.h"

#include "imageprocessing/ImageOperations.h"
#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"
#include "libutils/Rounding.h"

#include <opencv2/core.hpp>

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

using LibImageProcessing::Image;
using LibUtils::SizePoint;

void paint(Image& map, const Droplet& droplet, double value)
{
    Masks::setPixels(map, droplet.pixels, static_cast<double>(static_cast<float>(value)));
}

// The points of the disc of radius R around the droplet's centre that lie in the image.
template <class Reduce> void overDisc(const Image& image, const Droplet& droplet, double radius, Reduce&& reduce)
{
    const cv::Mat& mat = image.mat();
    for (const auto& p : discOffsets(droplet.center(), radius)) {
        if (p.x() < image.width() && p.y() < image.height()) {
            reduce(static_cast<double>(mat.at<float>(static_cast<int>(p.y()), static_cast<int>(p.x()))));
        }
    }
}

bool exceeds(const Image& map, const Droplet& droplet, double limit)
{
    return map.at(droplet.center()) > limit;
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
    return identify(
        chip, [&] { computeClassicMaps(chamberPosition, cropOrigin, chip); },
        [&](Droplet& droplet) { checkClassicMeasures(droplet); });
}

void DropletIdentification::computeClassicMaps(const ChamberLocatorResult& chamberPosition,
                                               const LibUtils::SizePoint& cropOrigin, const ChipAllChannels& chip)
{
    // The three fixed-point filters run beside the preparation of the other maps.
    Image internalFiltered;
    Image externalFiltered;
    LibImageProcessing::parallelFor(3, [&](std::size_t i) {
        if (i == 0) {
            prepareMaps(chamberPosition, cropOrigin, chip);
            measureProfiles(chip);
            computeCoalescence(chip);
        } else if (i == 1) {
            internalFiltered = internalRegularityFiltered(chip);
        } else {
            externalFiltered = externalRegularityFiltered(chip);
        }
    });
    computeInternalRegularity(internalFiltered);
    internalFiltered = Image();
    computeExternalRegularity(externalFiltered);
    externalFiltered = Image();
    computeOil(chip);
}

void DropletIdentification::measureProfiles(const ChipAllChannels& chip)
{
    DropletMaps& m = *maps;
    // A map is made (and read by its check) only when its limit is configured.
    const auto zerosWhen = [](const auto& limit, const SizePoint& size) {
        return limit ? Image::filled(size, 0.0) : Image();
    };
    m.atypicity = zerosWhen(config.m_max_drop_atypicity, m.chamberSize);
    m.symmetryError = zerosWhen(config.m_max_symmetry_error, m.chamberSize);
    m.domeError = zerosWhen(config.m_max_dome_error, m.chamberSize);
    m.regionAbnormality = config.m_max_region_abnormality ? emptyCentreMap(m.chamberSize) : Image();
    if (!config.m_max_drop_atypicity && !config.m_max_region_abnormality && !config.m_max_symmetry_error &&
        !config.m_max_dome_error) {
        return;
    }
    // Read by the profile measures only.
    m.signal = signalImage(chip, config);
    VEXOR_EXPECTS(m.signal.width() > 0 && m.signal.height() > 0);

    const double d = dropletDiameter();
    const double r1 = d / 4.0;
    const double r2 = d / 3.0;
    const Image kernel = domeKernel(r1);
    const ProfileContext context{m.signal, config};
    for (const auto& droplet : droplets) {
        if (!isCandidate(droplet)) {
            continue;
        }
        const ProfileMeasure measure = profileMeasures(context, droplet, kernel, r1, r2);
        if (config.m_max_drop_atypicity) {
            paint(m.atypicity, droplet, (measure.symmetry + measure.dome) / 2.0);
        }
        if (config.m_max_region_abnormality) {
            markCentre(m.regionAbnormality, droplet.center(), static_cast<float>(measure.symmetry));
        }
        if (config.m_max_symmetry_error) {
            paint(m.symmetryError, droplet, measure.symmetry);
        }
        if (config.m_max_dome_error) {
            paint(m.domeError, droplet, measure.dome);
        }
    }
    if (config.m_max_region_abnormality) {
        // A neighbourhood average of the symmetry measure, on the scale of the density maps.
        m.regionAbnormality = wideDensity(m.regionAbnormality, d);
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
    maps->coalescence = add(coalescence, threshold(closedRim, config.m_coalescences_min_boundary_threshold));
}

Image DropletIdentification::internalRegularityFiltered(const ChipAllChannels& chip) const
{
    return LibImageProcessing::filter2DFixedPoint(rawImage(chip, config.m_reference_channel),
                                                  internalRegularityKernel(config.m_internal_regularity_factor));
}

Image DropletIdentification::externalRegularityFiltered(const ChipAllChannels& chip) const
{
    using namespace LibImageProcessing;
    // The fixed-point filter saturates negative responses to 0: clearing the values below 0
    // after each filter would change nothing.
    const Image filtered = filter2DFixedPoint(rawImage(chip, config.m_reference_channel), laplacianKernel());
    return filter2DFixedPoint(filtered,
                              logKernel(config.m_external_regularity_log_size, config.m_external_regularity_log_std));
}

void DropletIdentification::computeInternalRegularity(const Image& filtered)
{
    DropletMaps& m = *maps;
    m.internalRegularity = Image::filled(m.chamberSize, 0.0);
    const double radius = config.m_internal_regularity_radius_percentage * dropletDiameter();
    for (const auto& droplet : droplets) {
        double sum = 0.0;
        overDisc(filtered, droplet, radius, [&](double v) { sum += v; });
        paint(m.internalRegularity, droplet, sum);
    }
}

void DropletIdentification::computeExternalRegularity(const Image& filtered)
{
    DropletMaps& m = *maps;
    m.externalRegularity = Image::filled(m.chamberSize, 0.0);
    const double radius = config.m_external_regularity_radius_percentage * dropletDiameter() * 0.5;
    for (const auto& droplet : droplets) {
        double sum = 0.0;
        double count = 0.0;
        overDisc(filtered, droplet, radius, [&](double v) {
            sum += v;
            count += 1.0;
        });
        paint(m.externalRegularity, droplet, sum / count);
    }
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
    m.oil = threshold(divide(opening, closing), *config.m_oil_min_threshold);
}

void DropletIdentification::checkClassicMeasures(Droplet& droplet) const
{
    const DropletMaps& m = *maps;
    if (config.m_max_drop_atypicity) {
        rejectWhen(exceeds(m.atypicity, droplet, *config.m_max_drop_atypicity), droplet, DropletStatus::Atypical);
    }
    if (config.m_max_region_abnormality) {
        rejectWhen(exceeds(m.regionAbnormality, droplet, *config.m_max_region_abnormality), droplet,
                   DropletStatus::AbnormalRegion);
    }
    if (config.m_coalescences_removal_radius) {
        rejectWhen(exceeds(m.coalescence, droplet, 0.5), droplet, DropletStatus::Coalescence);
    }
    rejectWhen(exceeds(m.internalRegularity, droplet, config.m_internal_regularity_threshold), droplet,
               DropletStatus::InternalIrregularity);
    rejectWhen(exceeds(m.externalRegularity, droplet, config.m_external_regularity_threshold), droplet,
               DropletStatus::ExternalIrregularity);
    if (config.m_max_symmetry_error) {
        rejectWhen(exceeds(m.symmetryError, droplet, *config.m_max_symmetry_error), droplet,
                   DropletStatus::SymmetryError);
    }
    if (config.m_max_dome_error) {
        rejectWhen(exceeds(m.domeError, droplet, *config.m_max_dome_error), droplet, DropletStatus::DomeError);
    }
    if (config.m_oil_min_threshold) {
        rejectWhen(exceeds(m.oil, droplet, *config.m_oil_min_threshold), droplet, DropletStatus::Oil);
    }
}

} // namespace Vostra::LibOrvid::Analysis::Steps
