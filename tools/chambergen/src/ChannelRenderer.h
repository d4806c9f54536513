#pragma once
// Renders one channel image of a chamber: oil, droplet domes, dust, vignetting, blur, noise.

#include "ChamberLayout.h"
#include "DropletPacking.h"

#include <opencv2/core.hpp>

#include <vector>

namespace Vostra::ChamberGen {

// A speck of dust: a few overlapping bright ellipses.
struct DustSpeck {
    struct Blob {
        cv::Point2d centre;
        cv::Point2d axis; // unit vector of the long axis
        double halfLength;
        double halfWidth;
    };
    std::vector<Blob> blobs;
    double level = 0.0;
    TruthArtefact truth;
};

class ChannelRenderer {
public:
    ChannelRenderer(const ChamberSpec& spec, const ChamberLayout& layout);

    // The 16-bit image of `channel`.
    cv::Mat render(const std::vector<PlacedDroplet>& droplets, const std::vector<DustSpeck>& dust,
                   std::size_t channel) const;

private:
    const ChamberSpec& m_spec;
    const ChamberLayout& m_layout;
    cv::Mat m_vignette; // float, field-sized factor
};

} // namespace Vostra::ChamberGen
