#include "liborvid/analysis/Droplet.h"

#include "libutils/Contract.h"

namespace Vostra::LibOrvid::Analysis {

Droplet::Droplet(LibImageProcessing::Feature feature, std::int32_t status, std::map<std::size_t, double> fluorescence,
                 std::map<std::size_t, Class> classes)
    : Feature(std::move(feature)), status(status), fluorescence(std::move(fluorescence)), classes(std::move(classes))
{
}

double Droplet::channelFluorescence(std::size_t channel) const
{
    const auto found = fluorescence.find(channel);
    VEXOR_EXPECTS(found != fluorescence.end());
    return found->second;
}

bool Droplet::isValid() const
{
    return status == statusCode(DropletStatus::Valid);
}

bool Droplet::isRejected() const
{
    return status > statusCode(DropletStatus::Valid);
}

bool Droplet::isPositive(std::size_t channel) const
{
    const auto found = classes.find(channel);
    VEXOR_EXPECTS(found != classes.end());
    return found->second == Class::Positive;
}

} // namespace Vostra::LibOrvid::Analysis
