#include "liborvid/analysis/network/Scores.h"

#include <cmath>
#include <limits>

namespace Vostra::LibOrvid::Analysis::Cnn {

double goodDropletProbability(double score0, double score1)
{
    if (!std::isfinite(score0) || !std::isfinite(score1)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return 1.0 / (1.0 + std::exp(score0 - score1));
}

bool networkKeepsDroplet(double probability, double threshold)
{
    return probability >= threshold;
}

} // namespace Vostra::LibOrvid::Analysis::Cnn
