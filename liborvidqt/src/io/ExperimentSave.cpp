#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"

namespace Vostra::LibOrvidQt::Data {

void Experiment::save(const LibOrvid::CompensationWithName& compensation,
                      const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons)
{
    IO::ZvrFileReadWrite::write(*this, compensation, exclusionPolygons, QString::fromStdWString(path()));
}

} // namespace Vostra::LibOrvidQt::Data
