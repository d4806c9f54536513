#pragma once
// Where the chamber lies in the field: its region and its pillars.

#include "chambergen/ChamberGenerator.h"

#include <opencv2/core.hpp>

namespace Vostra::ChamberGen {

struct ChamberLayout {
    cv::Size field;
    cv::Rect chamber;     // in field pixels
    cv::Mat region;       // 8-bit, field-sized: 255 where droplets can lie
    cv::Mat wallDistance; // float, field-sized: distance to the nearest pixel outside the region
};

// Draws the chamber of the spec's chip with the analysis's own mask generator, turned and
// mirrored as the chamber location turns its mask, at the spec's offset.
ChamberLayout layoutFor(const ChamberSpec& spec);

} // namespace Vostra::ChamberGen
