#include "liborvid/analysis/steps/dropletidentification/DropletIdentificationBase.h"

#include "liborvid/analysis/DropletStatus.h"
#include "liborvid/analysis/chipmasks/MaskDrawing.h"
#include "liborvid/analysis/steps/ImagePreTreatment.h"
#include "liborvid/analysis/steps/dropletidentification/BinaryMorphology.h"
#include "liborvid/analysis/steps/dropletidentification/CentrePixels.h"
#include "liborvid/analysis/steps/dropletidentification/ChannelMeasure.h"
#include "liborvid/analysis/steps/dropletidentification/DensityMaps.h"
#include "liborvid/analysis/steps/dropletidentification/DropletGeometry.h"
#include "liborvid/analysis/steps/dropletidentification/FocusMeasure.h"
#include "liborvid/analysis/steps/dropletidentification/RejectingBound.h"

#include "imageprocessing/ImageOperations.h"
#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "libutils/Rounding.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

using LibImageProcessing::Image;
using LibUtils::SizePoint;

// Objects above this many pixels that fail the shape test are neither droplets nor artefacts.
constexpr std::size_t largestArtefact = 50000;

// Droplets are checked side by side in runs of this many.
constexpr std::size_t checkedDropletRun = 256;

void reject(Droplet& droplet, DropletStatus status)
{
    droplet.status = statusCode(status);
}

// The key of the first shape bound the droplet fails, or nullptr when it passes them all.
const char* failedShapeBound(const Droplet& droplet, const Config& config, const SizePoint& imageSize)
{
    if (config.m_min_circularity > droplet.circularity()) {
        return "m_min_circularity";
    }
    if (std::abs(droplet.aspectRatio() - 1.0) > config.m_max_normalized_eccentricity) {
        return "m_max_normalized_eccentricity";
    }
    const double diameter = 2.0 * droplet.radius();
    if (diameter <= config.m_drop_size_min) {
        return "m_drop_size_min";
    }
    if (diameter >= config.m_drop_size_max) {
        return "m_drop_size_max";
    }
    const auto area = static_cast<double>(droplet.roundedArea());
    if (config.m_drop_area_min && *config.m_drop_area_min >= area) {
        return "m_drop_area_min";
    }
    if (config.m_drop_area_max && area >= *config.m_drop_area_max) {
        return "m_drop_area_max";
    }
    return isInsideWithMargin(droplet.center(), imageSize, config.m_chamber_margin) ? nullptr : "m_chamber_margin";
}

// The raw images that hold a saturated pixel anywhere: only they can make a droplet saturated.
// Mostly none, and then no droplet's pixels need to be looked up.
std::vector<const Image*> imagesWithSaturation(const ChipAllChannels& chip)
{
    std::vector<const Image*> found;
    for (const auto& [channel, raw] : chip.rawImages) {
        if (!raw.mat().empty() && LibImageProcessing::minMax(raw).second >= 1.0) {
            found.push_back(&raw);
        }
    }
    return found;
}

bool hasSaturatedPixel(const Droplet& droplet, const std::vector<const Image*>& saturatedImages)
{
    // Any pixel in any of those channels: each pixel is read once and looked up in each image.
    for (const auto& p : droplet.pixels) {
        for (const Image* raw : saturatedImages) {
            if (p.x() < raw->width() && p.y() < raw->height() &&
                raw->mat().at<float>(static_cast<int>(p.y()), static_cast<int>(p.x())) >= 1.0F) {
                return true;
            }
        }
    }
    return false;
}

Image zerosOfSize(const SizePoint& size)
{
    return Image::filled(size, 0.0);
}


} // namespace

const LibImageProcessing::Image& workingImage(const ChipAllChannels& chip, std::size_t channel)
{
    const auto found = chip.images.find(channel);
    VEXOR_EXPECTS(found != chip.images.end());
    return found->second;
}

const LibImageProcessing::Image& rawImage(const ChipAllChannels& chip, std::size_t channel)
{
    const auto found = chip.rawImages.find(channel);
    VEXOR_EXPECTS(found != chip.rawImages.end());
    return found->second;
}

bool isCandidate(const Droplet& droplet)
{
    return droplet.status != statusCode(DropletStatus::Undetermined) &&
           droplet.status != statusCode(DropletStatus::Excluded);
}

DropletIdentificationBase::DropletIdentificationBase(std::size_t number, std::wstring name, std::wostream& log,
                                                     const Config& config, QualityCriteria& qualityCriteria,
                                                     std::vector<LibImageProcessing::Feature>&& features)
    : Step(number, std::move(name), log), config(config), qualityCriteria(qualityCriteria)
{
    droplets.reserve(features.size());
    for (auto& feature : features) {
        droplets.emplace_back(std::move(feature), statusCode(DropletStatus::Valid), std::map<std::size_t, double>{},
                              std::map<std::size_t, Class>{});
    }
    features.clear();
    maps = std::make_unique<DropletMaps>(droplets, config);
}

DropletIdentificationBase::~DropletIdentificationBase() = default;

double DropletIdentificationBase::dropletDiameter() const
{
    return config.m_drop_diameter / config.m_resolution;
}

DropletContainer_t DropletIdentificationBase::identify(const ChipAllChannels& chip,
                                                       const std::function<void()>& prepare,
                                                       const std::function<void(std::size_t)>& ownChecks,
                                                       const std::function<void()>& afterChecks)
{
    logBegin();
    const SizePoint imageSize = workingImage(chip, config.m_reference_channel).size();
    // Unless it is normalised by a density map, the focus measure reads the raw reference
    // image only, and is taken beside the rest of the run.
    double focus = 0.0;
    std::optional<LibImageProcessing::BesideTask> focusing;
    if (!config.m_normalized_focus) {
        focusing.emplace([&] { focus = focusMeasure(rawImage(chip, config.m_reference_channel)); });
    }
    checkShapes(imageSize);
    measureFluorescence(chip);
    // Not inside a parallel loop: the classic maps wait there for their task beside.
    prepare();
    runSharedChecks();
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        if (passedMask[i] != 0) {
            ownChecks(i);
        }
    }
    if (afterChecks) {
        afterChecks();
    }
    checkPostAnalysisDensity(imageSize);
    if (focusing) {
        focusing->wait();
    } else {
        focus = normalisedFocus(chip);
    }
    storeQualityValues(focus);
    warnWhenNoDropletIsValid(imageSize);
    logEnd();
    // The list is handed over rather than copied: nothing reads it after the run, and a
    // chamber's droplets hold millions of pixel coordinates.
    return std::move(droplets);
}

void DropletIdentificationBase::warnWhenNoDropletIsValid(const LibUtils::SizePoint& imageSize) const
{
    const auto warning = noValidDropletWarning(droplets, [&](const Droplet& droplet) -> std::string {
        const char* bound = failedShapeBound(droplet, config, imageSize);
        return bound != nullptr ? bound : "the chamber mask";
    });
    if (warning) {
        LibUtils::log(*warning, LibUtils::Warning);
    }
}

void DropletIdentificationBase::runSharedChecks()
{
    // Each droplet's checks read the maps and write its own status only: runs of droplets are
    // checked side by side, each droplet's checks in their fixed order.
    passedMask.assign(droplets.size(), 0);
    std::vector<char> saturated(droplets.size(), 0);
    LibImageProcessing::parallelForEach(droplets.size(), checkedDropletRun, [&](std::size_t i) {
        if (!isCandidate(droplets[i]) || checkMask(i)) {
            return;
        }
        passedMask[i] = 1;
        checkFluorescenceRange(i);
        saturated[i] = checkSaturation(i) ? 1 : 0;
        checkMinDensity(i);
        checkMaxDensity(i);
        checkBoundary(i);
        checkArtefacts(i);
    });
    saturatedCount = static_cast<std::size_t>(std::count(saturated.begin(), saturated.end(), 1));
}

void DropletIdentificationBase::checkShapes(const LibUtils::SizePoint& imageSize)
{
    const auto margin = static_cast<std::size_t>(dropletDiameter() + 1.0);
    droplets.erase(std::remove_if(droplets.begin(), droplets.end(),
                                  [&](const Droplet& droplet) {
                                      return !isInsideWithMargin(droplet.center(), imageSize, margin);
                                  }),
                   droplets.end());
    for (auto& droplet : droplets) {
        if (failedShapeBound(droplet, config, imageSize) != nullptr) {
            reject(droplet,
                   droplet.pixels.size() > largestArtefact ? DropletStatus::Undetermined : DropletStatus::Excluded);
        }
    }
}

void DropletIdentificationBase::measureFluorescence(const ChipAllChannels& chip)
{
    const double radius = dropletDiameter() / 4.0;
    std::vector<std::pair<std::size_t, const Image*>> images;
    for (const auto channel : config.analysedChannels()) {
        images.emplace_back(channel, &workingImage(chip, channel));
    }
    // The droplets are measured in runs of their own; each droplet's values are written by one
    // thread, channel after channel, from the central pixels chosen once per image size.
    constexpr std::size_t run = 256;
    LibImageProcessing::parallelFor((droplets.size() + run - 1) / run, [&](std::size_t part) {
        CentralPixels central(radius);
        const std::size_t end = std::min(droplets.size(), (part + 1) * run);
        for (std::size_t i = part * run; i < end; ++i) {
            Droplet& droplet = droplets[i];
            bool selected = false;
            for (const auto& [channel, image] : images) {
                if (!selected || central.imageSize() != image->size()) {
                    central.select(droplet, image->size());
                    selected = true;
                }
                droplet.fluorescence[channel] = central.percentile(*image, config.m_fluo_percentile);
            }
        }
    });
}

void DropletIdentificationBase::prepareMaps(const ChamberLocatorResult& chamberPosition,
                                            const LibUtils::SizePoint& cropOrigin, const ChipAllChannels& chip)
{
    const double d = dropletDiameter();
    DropletMaps& m = *maps;
    m.chamberSize = extendedChamberSize(config, chamberPosition);
    const SizePoint& s = m.chamberSize;

    const SizePoint reducedTimesFive{
        centreMapReduction *
            LibUtils::roundToSize(static_cast<double>(s.x()) / static_cast<double>(centreMapReduction)),
        centreMapReduction *
            LibUtils::roundToSize(static_cast<double>(s.y()) / static_cast<double>(centreMapReduction))};
    if (config.m_remove_zephral_boundary != config.m_remove_pillars_boundary) {
        // Only then do the discs take part in the boundary map.
        m.pillarDiscs = zerosOfSize(reducedTimesFive);
        for (const auto& centre : chamberPosition.pillarCentres) {
            // Pillars lie inside the chamber, and the crop starts at or before its corner.
            VEXOR_EXPECTS(centre.x() >= cropOrigin.x() && centre.y() >= cropOrigin.y());
            Masks::drawDisc(m.pillarDiscs, {centre.x() - cropOrigin.x(), centre.y() - cropOrigin.y()},
                            2 * chamberPosition.pillarRadius, 1.0, true);
        }
    }

    // Which droplets cover which centres, the saturated droplets and the density maps are
    // found side by side.
    std::vector<char> saturated(droplets.size(), 0);
    LibImageProcessing::parallelFor(3, [&](std::size_t piece) {
        if (piece == 0) {
            m.centrePixels.emplace(droplets, s);
        } else if (piece == 1) {
            // Each droplet's pixels are searched side by side; the painting keeps the droplets' order.
            const std::vector<const Image*> saturatedImages = imagesWithSaturation(chip);
            if (!saturatedImages.empty()) {
                LibImageProcessing::parallelForEach(droplets.size(), 256, [&](std::size_t i) {
                    saturated[i] = isCandidate(droplets[i]) && hasSaturatedPixel(droplets[i], saturatedImages) ? 1 : 0;
                });
            }
        } else {
            computeDensityMaps(chip, reducedTimesFive);
        }
    });
    CentrePixels::PaintedMap saturation = m.centrePixels->emptyMap();
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        if (saturated[i] != 0) {
            m.centrePixels->paint(saturation, i, 1.0);
        }
    }
    m.atCentre.saturation = m.centrePixels->atCentres(saturation);

    // Read only when artefacts reject their neighbours.
    if (config.m_artefact_dilatation_drop_nb > 0.0) {
        m.artefacts = zerosOfSize(s);
        for (const auto& droplet : droplets) {
            if (droplet.status == statusCode(DropletStatus::Excluded)) {
                Masks::setPixels(m.artefacts, droplet.pixels, 1.0);
            }
        }
        m.artefacts = dilateBinary(m.artefacts, LibUtils::roundToSize(config.m_artefact_dilatation_drop_nb * d));
    }

    // Only read: a view of the located mask's pixels.
    m.chamberMask = Image(chamberPosition.croppedChamberMask.mat());
}

void DropletIdentificationBase::computeDensityMaps(const ChipAllChannels& chip, const SizePoint& reducedTimesFive)
{
    const double d = dropletDiameter();
    DropletMaps& m = *maps;
    const SizePoint& s = m.chamberSize;
    m.centres = emptyCentreMap(s);
    for (const auto& droplet : droplets) {
        if (isCandidate(droplet)) {
            markCentre(m.centres, droplet.center(), 1.0F);
        }
    }
    VEXOR_EXPECTS(m.centres.width() > 0);

    // The checks read the density maps at droplet centres only; the focus measure may read
    // the wide one as a mask. The full-size maps take turns in one buffer (unless the focus
    // keeps the wide one), which then holds the presence map.
    Image fullSize = wideDensity(m.centres, d);
    m.density = Image(fullSize.mat());
    cropToSize(m.density, workingImage(chip, config.m_reference_channel).size());
    m.atCentre.density = valuesAtCentres(m.density, droplets, isCandidate);
    if (!config.m_normalized_focus || config.m_min_post_analysis_density) {
        m.density = Image();
    }
    fullSize = localDensity(m.centres, d, std::move(fullSize));
    m.atCentre.localDensity = valuesAtCentres(fullSize, droplets, isCandidate);

    if (!config.m_remove_zephral_boundary && !config.m_remove_pillars_boundary) {
        m.outsideBoundary = PixelBits(reducedTimesFive.x(), reducedTimesFive.y());
    } else {
        computeBoundaryMap(std::move(fullSize));
    }
}

double DropletIdentificationBase::presenceBlurSigma() const
{
    return dropletDiameter() / static_cast<double>(centreMapReduction) * 0.5;
}

Image DropletIdentificationBase::presenceMap(Image spare) const
{
    const DropletMaps& m = *maps;
    VEXOR_EXPECTS(m.centres.width() > 0 && m.centres.height() > 0);
    const double sigma = presenceBlurSigma();
    const double k = std::ceil(3.0 * sigma);
    const Image blurred = LibImageProcessing::gaussianBlur(m.centres, LibUtils::roundToSize(2.0 * k + 1.0), sigma);
    Image presence = LibImageProcessing::resize(blurred, static_cast<double>(centreMapReduction), std::move(spare));
    cv::threshold(presence.mat(), presence.mat(), 0.001, 1.0, cv::THRESH_BINARY);
    return presence;
}

void DropletIdentificationBase::computeBoundaryMap(Image spare)
{
    DropletMaps& m = *maps;
    const double k = std::ceil(3.0 * presenceBlurSigma());
    // The presence map serves the erosion only, which is written over its pixels.
    Image boundary = erodeBinaryOver(presenceMap(std::move(spare)),
                                     LibUtils::roundToSize(config.m_boundary_erosion_drop_nb * dropletDiameter() + k + 1.0));
    if (!config.m_remove_zephral_boundary || !config.m_remove_pillars_boundary) {
        VEXOR_EXPECTS(m.pillarDiscs.size() == boundary.size());
        if (config.m_remove_pillars_boundary) {
            m.pillarDiscs = LibImageProcessing::invert(m.pillarDiscs);
        }
        boundary = LibImageProcessing::threshold(boundary + m.pillarDiscs, 0.5);
    }
    // The checks ask of each droplet pixel whether the map is below one half.
    m.outsideBoundary = PixelBits::below(boundary.mat(), 0.5F);
}

bool DropletIdentificationBase::checkMask(std::size_t i)
{
    Droplet& droplet = droplets[i];
    if (maps->chamberMask.at(droplet.center()) < 0.5) {
        reject(droplet, DropletStatus::Excluded);
        return true;
    }
    return false;
}

void DropletIdentificationBase::checkFluorescenceRange(std::size_t i)
{
    Droplet& droplet = droplets[i];
    for (const auto& [channel, range] : config.channels) {
        const double value = droplet.channelFluorescence(channel);
        if ((range.m_drop_fluo_min && value < *range.m_drop_fluo_min) ||
            (range.m_drop_fluo_max && value > *range.m_drop_fluo_max)) {
            reject(droplet, DropletStatus::FluorescenceOutOfRange);
            return;
        }
    }
}

bool DropletIdentificationBase::checkSaturation(std::size_t i)
{
    if (maps->atCentre.saturation[i] != 1.0F) {
        return false;
    }
    if (config.m_saturation_removal) {
        reject(droplets[i], DropletStatus::Saturated);
    }
    return true;
}

void DropletIdentificationBase::checkMinDensity(std::size_t i)
{
    if (static_cast<double>(maps->atCentre.density[i]) < config.m_min_drop_density) {
        reject(droplets[i], DropletStatus::DensityTooLow);
    }
}

void DropletIdentificationBase::checkMaxDensity(std::size_t i)
{
    if (static_cast<double>(maps->atCentre.localDensity[i]) > config.m_max_drop_density) {
        reject(droplets[i], DropletStatus::DensityTooHigh);
    }
}

void DropletIdentificationBase::checkBoundary(std::size_t i)
{
    Droplet& droplet = droplets[i];
    const PixelBits& outside = maps->outsideBoundary;
    // A pixel beyond the map (which can be up to two pixels smaller than the chamber) lies
    // at the chamber's edge, so it counts as outside the allowed region.
    const bool touches = std::any_of(droplet.pixels.begin(), droplet.pixels.end(), [&](const SizePoint& q) {
        return q.x() >= outside.width() || q.y() >= outside.height() || outside(q.x(), q.y());
    });
    if (touches) {
        reject(droplet, DropletStatus::OnBoundary);
    }
}

void DropletIdentificationBase::checkArtefacts(std::size_t i)
{
    if (config.m_artefact_dilatation_drop_nb > 0.0 && maps->artefacts.at(droplets[i].center()) > 0.5) {
        reject(droplets[i], DropletStatus::NearArtefact);
    }
}

void DropletIdentificationBase::checkPostAnalysisDensity(const LibUtils::SizePoint& imageSize)
{
    if (!config.m_min_post_analysis_density) {
        return;
    }
    DropletMaps& m = *maps;
    Image valid = emptyCentreMap(m.chamberSize);
    for (const auto& droplet : droplets) {
        if (droplet.isValid()) {
            markCentre(valid, droplet.center(), 1.0F);
        }
    }
    m.postAnalysisDensity = wideDensity(valid, dropletDiameter());
    cropToSize(m.postAnalysisDensity, imageSize);
    for (auto& droplet : droplets) {
        if (droplet.pixels.size() < largestArtefact &&
            m.postAnalysisDensity.at(droplet.center()) < *config.m_min_post_analysis_density) {
            reject(droplet, DropletStatus::PostAnalysisDensityTooLow);
        }
    }
}

double DropletIdentificationBase::normalisedFocus(const ChipAllChannels& chip) const
{
    const Image& image = rawImage(chip, config.m_reference_channel);
    const bool postAnalysis = static_cast<bool>(config.m_min_post_analysis_density);
    const Image& density = postAnalysis ? maps->postAnalysisDensity : maps->density;
    const double limit = postAnalysis ? *config.m_min_post_analysis_density : config.m_min_drop_density;
    const Image mask = LibImageProcessing::threshold(
        LibImageProcessing::padToSize(density, image, LibImageProcessing::BorderMode::Constant), limit);
    return focusMeasure(image, mask);
}

void DropletIdentificationBase::storeQualityValues(double focus)
{
    const std::size_t reference = config.m_reference_channel;
    const auto valid = std::count_if(droplets.begin(), droplets.end(), [](const Droplet& d) { return d.isValid(); });
    qualityCriteria.set(reference, L"qc_total_drop_number", static_cast<double>(valid));
    qualityCriteria.set(reference, L"qc_saturated_drop_number", static_cast<double>(saturatedCount));
    qualityCriteria.set(reference, L"qc_focus", focus);
}

} // namespace Vostra::LibOrvid::Analysis::Steps
