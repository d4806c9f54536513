#include "liborvid/analysis/chamberlocation/ChamberLocator.h"

#include "imageprocessing/ImageOperations.h"
#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"
#include "libutils/Rounding.h"
#include "libutils/RuntimeError.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vostra::LibOrvid::Analysis {

using namespace LibImageProcessing;
using LibUtils::narrow;
using LibUtils::SizePoint;

namespace {

const wchar_t* const maskDoesNotFit = L"Unable to fit mask in the image, check your resolution";

// The blurred image, written into the part of a transform canvas.
void blurForLocation(const Image& image, double sigma, Image& into)
{
    if (!(sigma >= 0.0) || !std::isfinite(sigma)) {
        throw LibUtils::RuntimeError(L"Invalid m_chip_gaussian_sigma: " + std::to_wstring(sigma));
    }
    const std::size_t k = LibUtils::roundToSize(std::ceil(sigma));
    gaussianBlurInto(image, 2 * k + 1, sigma, into);
}

std::size_t absoluteDifference(std::size_t a, std::size_t b)
{
    return a > b ? a - b : b - a;
}

// How the chip's masks lie in the image: turned a quarter counter-clockwise but for chips of
// version 1, then mirrored for a mirrored chamber.
struct MaskOrientation {
    bool turned = false;
    bool mirrored = false;

    SizePoint sizeOf(const Image& mask) const
    {
        return turned ? SizePoint{mask.height(), mask.width()} : mask.size();
    }

    Image applied(const Image& mask) const
    {
        const SizePoint size = sizeOf(mask);
        Image oriented(cv::Mat(narrow<int>(size.y()), narrow<int>(size.x()), mask.mat().type()));
        orientInto(mask, turned, mirrored, oriented);
        return oriented;
    }
};

// The chamber mask as it lies in the image, padded to the image's size, then with zeros to the
// transform's size; the regular mask as the generator drew it.
struct PlacedMask {
    DftCanvas canvas;
    Image regularMask;
    MaskOrientation orientation;
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t pillarRadius = 0;
    std::vector<SizePoint> pillarCentres;
    std::size_t extension = 0;
    // Where the mask's top left corner is searched.
    SizePoint limit;
};

PlacedMask placeMask(Masks::ChamberMask record, const Config& config, bool mirrored, const SizePoint& imageSize)
{
    PlacedMask placed;
    placed.width = record.width;
    placed.height = record.height;
    placed.pillarRadius = record.pillarRadius;
    placed.pillarCentres = std::move(record.pillarCentres);
    placed.extension = record.extension;
    placed.orientation = {config.m_chip_version != 1, mirrored};
    const Image mask = std::move(record.mask);

    if (placed.orientation.turned) {
        // A quarter turn counter-clockwise: (x, y) goes to (y, W - x).
        const std::size_t w = mask.width();
        std::swap(placed.width, placed.height);
        for (auto& centre : placed.pillarCentres) {
            VEXOR_EXPECTS(centre.x() <= w);
            centre = SizePoint{centre.y(), w - centre.x()};
        }
    }
    const SizePoint maskSize = placed.orientation.sizeOf(mask);
    if (maskSize.x() > imageSize.x() || maskSize.y() > imageSize.y()) {
        throw LibUtils::RuntimeError(maskDoesNotFit);
    }
    // A mask as wide (or high) as the image fits only at 0 in that direction: search that
    // one column (row) rather than an empty range.
    placed.limit = {std::max<std::size_t>(absoluteDifference(maskSize.x(), imageSize.x()), 1),
                    std::max<std::size_t>(absoluteDifference(maskSize.y(), imageSize.y()), 1)};

    if (config.m_simplified_ilvo_chamber_mask) {
        // The image's edges repeated beyond it, then 1 - p over the whole image.
        placed.canvas = dftCanvas(imageSize);
        padToSizeInto(placed.orientation.applied(mask), BorderMode::Replicate, placed.canvas.part);
        invertInPlace(placed.canvas.part);
    } else {
        // Zeros beyond the mask: it is turned straight into the canvas.
        placed.canvas = dftCanvas(imageSize, maskSize);
        orientInto(mask, placed.orientation.turned, placed.orientation.mirrored, placed.canvas.part);
    }
    placed.regularMask = std::move(record.regularMask);
    return placed;
}

} // namespace

ChamberLocator::ChamberLocator(const Image& image, const Config& config, const Masks::MaskGeneratorRegistry& registry)
    : m_image(image), m_config(config), m_registry(registry)
{
}

bool isMirroredChamber(const Config& config, const std::wstring& chamberName)
{
    if (config.m_chip_type == ChipType::Morvanth || chamberName.empty()) {
        return false;
    }
    return std::stoul(chamberName.substr(1)) % 2 == 1;
}

bool ChamberLocator::isMirrored(const std::wstring& chamberName) const
{
    return isMirroredChamber(m_config, chamberName);
}

ChamberLocatorResult ChamberLocator::locate(const std::wstring& chamberName) const
{
    // The blurred image and the mask are prepared side by side, each written straight into a
    // canvas of the transform's size.
    const bool mirrored = isMirrored(chamberName);
    const bool simplified = m_config.m_simplified_ilvo_chamber_mask;
    DftCanvas blurred;
    PlacedMask mask;
    parallelFor(2, [&](std::size_t i) {
        if (i == 0) {
            blurred = dftCanvas(m_image.size());
            blurForLocation(m_image, m_config.m_chip_gaussian_sigma, blurred.part);
            if (m_config.m_chamber_location_binary_threshold) {
                const auto [low, high] = minMax(blurred.part);
                thresholdInPlace(blurred.part, low + (high - low) * *m_config.m_chamber_location_binary_threshold);
            }
            if (simplified) {
                invertInPlace(blurred.part);
            }
        } else {
            mask = placeMask(Masks::generatorFor(m_registry, m_config).generate(m_config), m_config, mirrored,
                             m_image.size());
        }
    });
    ChamberLocatorResult result;
    result.width = mask.width;
    result.height = mask.height;
    result.pillarRadius = mask.pillarRadius;
    result.pillarCentres = std::move(mask.pillarCentres);
    const Image m1 = std::move(mask.regularMask);
    const MaskOrientation orientation = mask.orientation;
    const std::size_t extension = mask.extension;
    const SizePoint limit = mask.limit;
    // The parts are dropped so that the canvases go once transformed.
    blurred.part = Image();
    mask.canvas.part = Image();
    const PhaseShift shift = phaseCorrelate(std::move(blurred.whole), std::move(mask.canvas.whole), limit, false);

    SizePoint t{narrow<std::size_t>(shift.x), narrow<std::size_t>(shift.y)};
    if (mirrored) {
        // The translation points at the chamber's left edge, not at the strip's.
        t.x() += extension;
    }
    result.maskTranslationError = shift.response;
    result.topLeft = t;
    result.topRight = {t.x() + result.width, t.y()};
    result.bottomLeft = {t.x(), t.y() + result.height};
    result.bottomRight = {t.x() + result.width, t.y() + result.height};
    for (auto& centre : result.pillarCentres) {
        centre = {centre.x() + t.x(), centre.y() + t.y()};
    }

    // The chamber part of the regular mask, without an Ilvo extension strip, placed at
    // topLeft in an image of the input's size.
    if (result.bottomRight.x() > m_image.width() || result.bottomRight.y() > m_image.height()) {
        throw LibUtils::RuntimeError(maskDoesNotFit);
    }
    const SizePoint chamberSize{result.width, result.height};
    if (extension == 0 && orientation.sizeOf(m1) == chamberSize) {
        // Turned straight into its place.
        FramedImage placedMask = framedImage(m_image.size(), t, chamberSize);
        orientInto(m1, orientation.turned, orientation.mirrored, placedMask.part);
        result.chamberMask = std::move(placedMask.whole);
        return result;
    }
    const std::size_t chamberStart = mirrored ? extension : 0;
    Image chamber = orientation.applied(m1);
    if (extension != 0) {
        chamber = crop(chamber, {chamberStart, 0}, {chamberStart + result.width, result.height});
    }
    result.chamberMask = pad(chamber, t.y(), m_image.height() - result.bottomRight.y(), t.x(),
                             m_image.width() - result.bottomRight.x(), 0.0);
    return result;
}

} // namespace Vostra::LibOrvid::Analysis
