#pragma once

namespace Vostra::LibOrvid::Analysis::Cnn {

// Probability of class 1 (a good droplet) from the two scores of a patch:
// e^s1 / (e^s0 + e^s1), computed as 1 / (1 + e^(s0 - s1)) so that large scores cannot
// overflow. NaN when either score is not finite: such a patch has no probability.
double goodDropletProbability(double score0, double score1);

// Whether the network keeps a droplet of that probability: only a number at or above the
// threshold does, so a patch without a probability (NaN) is rejected.
bool networkKeepsDroplet(double probability, double threshold);

} // namespace Vostra::LibOrvid::Analysis::Cnn
