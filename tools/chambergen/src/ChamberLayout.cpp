#include "ChamberLayout.h"

#include "imageprocessing/ImageOperations.h"
#include "liborvid/analysis/chamberlocation/ChamberLocator.h"
#include "liborvid/analysis/chipmasks/MaskGenerator.h"

#include <opencv2/imgproc.hpp>

namespace Vostra::ChamberGen {

using namespace LibImageProcessing;
using LibOrvid::Analysis::Config;

ChamberLayout layoutFor(const ChamberSpec& spec)
{
    const Config config = configFor(spec);
    const auto registry = LibOrvid::Analysis::Masks::makeMaskGeneratorRegistry();
    const auto record = LibOrvid::Analysis::Masks::generatorFor(registry, config).generate(config);

    // The plain chamber, without an extension strip.
    Image chamber = crop(record.regularMask, {0, 0}, {record.width, record.height});
    if (spec.chipVersion != 1) {
        chamber = rotate90(chamber);
    }
    if (LibOrvid::Analysis::isMirroredChamber(config, spec.chamberName)) {
        chamber = flipHorizontal(chamber);
    }

    ChamberLayout layout;
    layout.chamber = cv::Rect(static_cast<int>(spec.chamberOffset.x()), static_cast<int>(spec.chamberOffset.y()),
                              static_cast<int>(chamber.width()), static_cast<int>(chamber.height()));
    layout.field = cv::Size(layout.chamber.x + layout.chamber.width + static_cast<int>(spec.fieldMargin.x()),
                            layout.chamber.y + layout.chamber.height + static_cast<int>(spec.fieldMargin.y()));
    layout.region = cv::Mat::zeros(layout.field, CV_8U);
    cv::Mat inside;
    chamber.mat().convertTo(inside, CV_8U, 255.0);
    inside.copyTo(layout.region(layout.chamber));
    cv::distanceTransform(layout.region, layout.wallDistance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    return layout;
}

} // namespace Vostra::ChamberGen
