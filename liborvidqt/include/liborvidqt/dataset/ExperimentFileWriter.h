#pragma once
// Where the data set writes the experiment file: the experiment with the compensation in force
// and every chamber's exclusion polygons, at a path.

#include "liborvidqt/compensation/Compensation.h"
#include "libutils/Polygon.h"

#include <QString>

#include <vector>

namespace Vostra::LibOrvidQt::Data {

class Experiment;

class ExperimentFileWriter {
public:
    virtual ~ExperimentFileWriter() = default;
    // Throws when the file could not be written.
    // The experiment may receive a record uid (regulated mode).
    virtual void write(Experiment& experiment, const LibOrvid::CompensationWithName& compensation,
                       const std::vector<LibUtils::PolygonContainer_t>& exclusionPolygons, const QString& path) = 0;
};

} // namespace Vostra::LibOrvidQt::Data
