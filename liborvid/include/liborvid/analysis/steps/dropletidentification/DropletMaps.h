#pragma once
// The chamber-sized working maps of one droplet identification run. Every map is a
// single-channel float image; unless noted it has the chamber size and holds 1 for yes and
// 0 for no. Maps marked /5 are at one fifth of the resolution.

#include "imageprocessing/Image.h"
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/Droplet.h"
#include "libutils/Point.h"

namespace Vostra::LibOrvid::Analysis::Steps {

struct DropletMaps {
    DropletMaps(const DropletContainer_t& droplets, const Config& config) : droplets(droplets), config(config) {}

    const DropletContainer_t& droplets;
    const Config& config;
    // The size of the cropped chamber images.
    LibUtils::SizePoint chamberSize{0, 0};

    LibImageProcessing::Image signal;              // the image the profile measures read
    LibImageProcessing::Image pillarDiscs;         // 1 inside every pillar disc
    LibImageProcessing::Image centres;             // /5: 1 at the centre of every droplet candidate
    LibImageProcessing::Image density;             // relative droplet density, smoothing width 2D
    LibImageProcessing::Image localDensity;        // relative droplet density, smoothing width D/3
    LibImageProcessing::Image presence;            // 1 where droplets are present
    LibImageProcessing::Image saturation;          // 1 on every pixel of a droplet with a saturated pixel
    LibImageProcessing::Image boundary;            // 1 where a droplet may lie, 0 near the array edge or pillars
    LibImageProcessing::Image artefacts;           // 1 on and around objects rejected by the shape test
    LibImageProcessing::Image postAnalysisDensity; // relative density of the valid droplets after all checks
    LibImageProcessing::Image chamberMask;         // the located chamber mask, cropped

    // The classic measures, each painted on the droplets' pixels.
    LibImageProcessing::Image atypicity;
    LibImageProcessing::Image regionAbnormality; // /5 before smoothing; chamber-sized after
    LibImageProcessing::Image coalescence;
    LibImageProcessing::Image internalRegularity;
    LibImageProcessing::Image externalRegularity;
    LibImageProcessing::Image symmetryError;
    LibImageProcessing::Image domeError;
    LibImageProcessing::Image oil;
};

} // namespace Vostra::LibOrvid::Analysis::Steps
