#pragma once
// The droplets of the 3-D dot plot sorted into populations: per chamber on the thread pool,
// then merged chamber after chamber. Under threshold zoning of a three-channel experiment a
// droplet joins the population of its first zone; otherwise every droplet joins population 0.

#include "liborvidqt/pipeline/MultiChamberDropletIterator.h"
#include "liborvidqt/zoning/Zoning.h"

#include <QColor>
#include <QList>
#include <QVector3D>
#include <QVector>

#include <array>
#include <cstddef>
#include <vector>

namespace Vostra::ThreeDee {

// One population's points: each droplet's values in the X, Y and Z channels, unscaled.
struct DataPopulation {
    QColor color;
    QVector<QVector3D> points;
};

} // namespace Vostra::ThreeDee

namespace Vostra::Gui::Visualization::Dotplots {

// What a chamber task needs to know of the experiment, read once on the GUI thread.
struct CloudLayout {
    // X, Y, Z.
    std::array<std::size_t, 3> channels{};
    // Whether droplets go to the population of their first zone.
    bool byZone = false;
};

// Whether droplets are sorted by zone: exactly three channels, and neither the current nor
// the temporary zoning by polygons.
bool sortsByZone(std::size_t channelCount, const LibOrvidQt::Zoning::Zoning& current,
                 const LibOrvidQt::Zoning::Zoning& temporary);

// The empty populations of a zoning: one without zone ids, else eight; coloured by the full
// colour dot palette under thresholds, "#4B4F5D" under polygons.
QList<ThreeDee::DataPopulation> initialPopulations(const LibOrvidQt::Zoning::Zoning& zoning);

// Appends every droplet of the range to its population. std::out_of_range for a droplet
// without one of the channels; RuntimeError (a narrowing error) for a value that single
// precision cannot hold exactly. A first zone id beyond the populations is a contract
// violation.
QList<ThreeDee::DataPopulation> computeChamberPopulations(const LibOrvidQt::Data::MultiChamberDropletRange& droplets,
                                                          const CloudLayout& layout,
                                                          QList<ThreeDee::DataPopulation> populations);

// As many populations as the first chamber's, with its colours, each holding the points of
// every chamber in order; each chamber's points are released once copied. At least one
// chamber (contract).
QList<ThreeDee::DataPopulation> mergePopulations(std::vector<QList<ThreeDee::DataPopulation>> chambers);

} // namespace Vostra::Gui::Visualization::Dotplots
