#pragma once
// The working maps of one droplet identification run. Every image is a single-channel float
// image; unless noted it has the chamber size and holds 1 for yes and 0 for no. Maps marked /5
// are at one fifth of the resolution. The maps that the checks read only at droplet centres
// are not kept as images: `atCentre` holds their values at each droplet's centre.

#include "imageprocessing/Image.h"
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/Droplet.h"
#include "liborvid/analysis/steps/dropletidentification/CentrePixels.h"
#include "liborvid/analysis/steps/dropletidentification/PixelBits.h"
#include "libutils/Point.h"

#include <optional>

namespace Vostra::LibOrvid::Analysis::Steps {

// Each member: one value per droplet, the map's value at its centre (0 for a droplet that is
// no candidate); empty where the configuration reads no such map.
struct MapsAtCentres {
    CentreValues density;       // relative droplet density, smoothing width 2D
    CentreValues localDensity;  // relative droplet density, smoothing width D/3
    CentreValues saturation;    // 1 on every pixel of a droplet with a saturated pixel

    // The classic measures, each painted on the droplets' pixels (region abnormality and
    // coalescence and oil are images of their own).
    CentreValues atypicity;
    CentreValues regionAbnormality;
    CentreValues coalescence;
    CentreValues internalRegularity;
    CentreValues externalRegularity;
    CentreValues symmetryError;
    CentreValues domeError;
    CentreValues oil;
};

struct DropletMaps {
    DropletMaps(const DropletContainer_t& droplets, const Config& config) : droplets(droplets), config(config) {}

    const DropletContainer_t& droplets;
    const Config& config;
    // The size of the cropped chamber images.
    LibUtils::SizePoint chamberSize{0, 0};
    // Which droplets cover which centres, for the maps painted on droplet pixels.
    std::optional<CentrePixels> centrePixels;

    LibImageProcessing::Image signal;              // the image the profile measures read
    LibImageProcessing::Image pillarDiscs;         // 1 inside every pillar disc
    LibImageProcessing::Image centres;             // /5: 1 at the centre of every droplet candidate
    LibImageProcessing::Image density;             // relative droplet density; kept when the focus reads it
    // Set near the array edge or pillars, where no droplet may lie: where the boundary map (1
    // where a droplet may lie, 0 elsewhere) is below one half.
    PixelBits outsideBoundary;
    LibImageProcessing::Image artefacts;           // 1 on and around objects rejected by the shape test
    LibImageProcessing::Image postAnalysisDensity; // relative density of the valid droplets after all checks
    LibImageProcessing::Image chamberMask;         // the located chamber mask, cropped

    MapsAtCentres atCentre;
};

} // namespace Vostra::LibOrvid::Analysis::Steps
