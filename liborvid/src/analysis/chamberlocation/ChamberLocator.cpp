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
    // The blurred image and the drawn mask are independent of each other. Both are correlated
    // at the transform's size: each is written straight into a canvas of that size.
    DftCanvas blurred = dftCanvas(m_image.size());
    Masks::ChamberMask record;
    parallelFor(2, [&](std::size_t i) {
        if (i == 0) {
            blurForLocation(m_image, m_config.m_chip_gaussian_sigma, blurred.part);
        } else {
            record = Masks::generatorFor(m_registry, m_config).generate(m_config);
        }
    });
    ChamberLocatorResult result;
    result.width = record.width;
    result.height = record.height;
    result.pillarRadius = record.pillarRadius;
    result.pillarCentres = record.pillarCentres;
    Image m0 = std::move(record.mask);
    Image m1 = std::move(record.regularMask);
    const std::size_t extension = record.extension;
    // A mask that is its own regular mask is turned and mirrored once for both.
    const bool oneMask = m0.mat().data == m1.mat().data && m0.size() == m1.size();
    const auto transform = [&](Image (*operation)(const Image&)) {
        m0 = operation(m0);
        m1 = oneMask ? Image(m0.mat()) : operation(m1);
    };

    if (m_config.m_chip_version != 1) {
        // A quarter turn counter-clockwise: (x, y) goes to (y, W - x).
        const std::size_t w = m0.width();
        transform(rotate90);
        std::swap(result.width, result.height);
        for (auto& centre : result.pillarCentres) {
            VEXOR_EXPECTS(centre.x() <= w);
            centre = SizePoint{centre.y(), w - centre.x()};
        }
    }

    const bool mirrored = isMirrored(chamberName);
    if (mirrored) {
        transform(flipHorizontal);
    }

    if (m0.width() > m_image.width() || m0.height() > m_image.height()) {
        throw LibUtils::RuntimeError(maskDoesNotFit);
    }

    if (m_config.m_chamber_location_binary_threshold) {
        const auto [low, high] = minMax(blurred.part);
        thresholdInPlace(blurred.part, low + (high - low) * *m_config.m_chamber_location_binary_threshold);
    }

    // A mask as wide (or high) as the image fits only at 0 in that direction: search that
    // one column (row) rather than an empty range.
    const SizePoint limit{std::max<std::size_t>(absoluteDifference(m0.width(), m_image.width()), 1),
                          std::max<std::size_t>(absoluteDifference(m0.height(), m_image.height()), 1)};

    // The mask padded to the image's size, then (as the blurred image) with zeros to the
    // transform's size.
    const bool simplified = m_config.m_simplified_ilvo_chamber_mask;
    DftCanvas padded = dftCanvas(m_image.size());
    padToSizeInto(m0, simplified ? BorderMode::Replicate : BorderMode::Constant, padded.part);
    m0 = Image(); // only its padded copy is read from here on, during the correlation's peak
    if (simplified) {
        invertInPlace(blurred.part);
        invertInPlace(padded.part);
    }
    // The parts are dropped so that the correlation may be written over the blurred image.
    blurred.part = Image();
    padded.part = Image();
    const PhaseShift shift = phaseCorrelate(std::move(blurred.whole), std::move(padded.whole), limit, false);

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
    const std::size_t chamberStart = mirrored ? extension : 0;
    const Image chamber =
        extension == 0 ? std::move(m1) : crop(m1, {chamberStart, 0}, {chamberStart + result.width, result.height});
    result.chamberMask = pad(chamber, t.y(), m_image.height() - result.bottomRight.y(), t.x(),
                             m_image.width() - result.bottomRight.x(), 0.0);
    return result;
}

} // namespace Vostra::LibOrvid::Analysis
