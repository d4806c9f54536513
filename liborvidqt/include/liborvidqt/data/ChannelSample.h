#pragma once

#include <boost/optional.hpp>

namespace Vostra::LibOrvidQt::Data {

// The sample of a chamber in one channel.
struct ChannelSample {
    // Index of the sample-type code in sampleTypeCodes(): 0 "U", 1 "N", 2 "P", 3 "S".
    int sampleType = 0;
    // Reference stock concentration in copies per microlitre; only for type "S".
    boost::optional<double> referenceConcentration;
    double dilution = 1.0;

    bool operator==(const ChannelSample& other) const
    {
        return sampleType == other.sampleType && referenceConcentration == other.referenceConcentration &&
               dilution == other.dilution;
    }
    bool operator!=(const ChannelSample& other) const { return !(*this == other); }
};

} // namespace Vostra::LibOrvidQt::Data
