#pragma once
// The experiment body of the experiment file: name, channels, scanning parameters, comment,
// electronic records, chambers, zonings, populations, poolings, plot sets and record uid.

#include "liborvidqt/data/Experiment.h"

#include <QDataStream>

#include <cstdint>

namespace Vostra::LibOrvidQt::IO {

struct BodyRead {
    Data::Experiment experiment;
    // The old three-channel numbering {0, 1, 2} was moved to {0, 2, 4}.
    bool channelsRenumbered = false;
};

// The body of format `version`. The configuration stays the default one.
BodyRead readBody(QDataStream& stream, std::uint64_t version);

// The body in the current format.
void writeBody(QDataStream& stream, const Data::Experiment& experiment);

} // namespace Vostra::LibOrvidQt::IO
