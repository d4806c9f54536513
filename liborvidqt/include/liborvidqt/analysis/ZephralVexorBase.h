#pragma once
// The analysis state of one chamber: its images, what the steps found, and the quality
// values they stored. The experiment data model reads the droplets from it after a run.

#include "liborvid/analysis/ChamberLocatorResult.h"
#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/DataModelDroplet.h"
#include "liborvid/analysis/Droplet.h"
#include "liborvid/analysis/QualityCriteria.h"
#include "liborvid/analysis/chipmasks/MaskGenerator.h"
#include "libutils/Pimpl.h"
#include "libutils/Point.h"

#include <cstddef>
#include <map>
#include <vector>

namespace Vostra::LibOrvid::Analysis {

class ZephralVexorBase : etl::utils::noncopyable {
public:
    using ClassMap = std::map<std::size_t, Class>;

    ZephralVexorBase(const Config& config, ChipAllChannels chip);

    // Full-image positions of the rejected objects (status above 1), in droplet order.
    std::vector<LibUtils::SizePoint> artifactPositions() const;
    // The valid droplets as the data model keeps them: full-image position and rounded
    // fluorescence.
    std::vector<LibOrvid::Droplet> validDroplets() const;
    // Gives droplet i the class map i; needs one map per droplet.
    void setClasses(const std::vector<ClassMap>& classes);
    // The same, moving the maps in.
    void setClasses(std::vector<ClassMap>&& classes);

    Masks::MaskGeneratorRegistry maskGenerators;
    ChipAllChannels chip;
    QualityCriteria qualityCriteria;
    // Where the chamber crop of step 2 starts in the full image.
    LibUtils::SizePoint imageOffset;
    // Step 1's result; its full-size chamber mask is released once step 2 has cropped it.
    ChamberLocatorResult chamberLocation;
    DropletContainer_t droplets;
};

} // namespace Vostra::LibOrvid::Analysis
