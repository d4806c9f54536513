/*
 * Locates the named chamber in the image and records two quality criteria on the reference
 * channel: how much of the chamber rectangle lies inside the image, and the mask translation
 * error. The locator's result is returned unchanged for later steps.
 */
#include "liborvid/analysis/steps/FindChamberPosition.h"

#include "liborvid/analysis/chamberlocation/ChamberLocator.h"
#include "libutils/Contract.h"

#include <algorithm>

namespace Vostra::LibOrvid::Analysis::Steps {

using LibImageProcessing::Image;

namespace {

// The part of the chamber rectangle that lies inside the image.
double chamberAreaRatio(const ChamberLocatorResult& located, const Image& image)
{
    // Limits are clamped to the image size. A rectangle from x 900 to 1100 and y 0 to 500 in a
    // 1000 x 1000 image keeps 100 x 500 of its 200 x 500 pixels, a ratio of 0.5.
    const std::size_t left = std::min(located.topLeft.x(), image.width());
    const std::size_t top = std::min(located.topLeft.y(), image.height());
    const std::size_t right = std::min(located.bottomRight.x(), image.width());
    const std::size_t bottom = std::min(located.bottomRight.y(), image.height());
    // A rectangle wholly outside the image collapses to zero width or height and fails here.
    // Passing also means the unclamped sides are positive, so the differences below cannot wrap
    // and the division is not by zero.
    VEXOR_EXPECTS(right > left && bottom > top);
    const auto inside = static_cast<double>((right - left) * (bottom - top));
    const auto whole = static_cast<double>((located.bottomRight.x() - located.topLeft.x()) *
                                           (located.bottomRight.y() - located.topLeft.y()));
    return inside / whole;
}

} // namespace

FindChamberPosition::FindChamberPosition(std::wostream& log, const Masks::MaskGeneratorRegistry& registry,
                                         QualityCriteria& qualityCriteria)
    : Step(1, L"Find chamber position", log), m_registry(registry), m_qualityCriteria(qualityCriteria)
{
}

ChamberLocatorResult FindChamberPosition::run(const Image& image, const Config& config, const std::wstring& chamberName)
{
    logBegin();
    const ChamberLocator locator(image, config, m_registry);
    ChamberLocatorResult located = locator.locate(chamberName);
    m_qualityCriteria.set(config.m_reference_channel, L"qc_chamber_area_ratio", chamberAreaRatio(located, image));
    m_qualityCriteria.set(config.m_reference_channel, L"qc_mask_trans_err", located.maskTranslationError);
    logEnd();
    return located;
}

} // namespace Vostra::LibOrvid::Analysis::Steps
