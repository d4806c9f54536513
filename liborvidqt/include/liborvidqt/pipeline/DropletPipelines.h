#pragma once
// The droplet pipelines of an experiment: one chain of stages per chamber (raw droplets,
// exclusion polygons, compensation, zoning) and the buffers of their output.

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/pipeline/BufferModel.h"
#include "liborvidqt/zoning/Zoning.h"
#include "libutils/Pimpl.h"
#include "libutils/Polygon.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

class Chamber;

// Positions are chamber positions in the experiment; a position outside the chamber list is a
// contract violation. Every member runs on the editing thread; readers on other threads take
// `buffers()`, which stays valid and unchanged as long as they hold it.
//
// A change of one chamber's exclusion polygons rebuilds that chamber; a change of the
// compensation or of the zoning rebuilds every chamber, in parallel. Batches of changes go
// between disableUpdates and enableUpdates, which rebuilds everything once.
class DropletPipelines : private etl::utils::noncopyable {
public:
    DropletPipelines();
    ~DropletPipelines();

    // Builds the chamber's chain as the last position and its buffer at once: every droplet,
    // uncompensated, without zones, whatever the other chains hold. The chamber outlives its
    // chain.
    void addChamber(const Chamber& chamber);
    // Removes the chain; later chambers move down by one (their zoning stage too). Nothing is
    // rebuilt.
    void removeChamber(std::size_t position);
    // Removes every chain; the compensation and the update switch stay.
    void clear();
    std::size_t chamberCount() const;

    void disableUpdates();
    // Switches updates on and rebuilds every chamber.
    void enableUpdates();
    bool updatesEnabled() const;

    // Gives the matrix to every chain and rebuilds once; updates are on afterwards.
    void setCompensation(const LibOrvid::CompensationWithName& compensation);
    const LibOrvid::CompensationWithName& compensation() const;
    // Renames the compensation in force; nothing is rebuilt.
    void setCompensationName(std::wstring name);
    // Gives a copy of the zoning to every chain and rebuilds once; updates are on afterwards.
    // When every buffer holds its chain's filtered, compensated droplets, only their zones are
    // found anew.
    void setZoning(const Zoning::Zoning& zoning);
    // Both at once: one rebuild instead of two.
    void setCompensationAndZoning(const LibOrvid::CompensationWithName& compensation, const Zoning::Zoning& zoning);

    // Fires nothing, rebuilds nothing.
    void clearExclusionPolygons(std::size_t position);
    // Rebuilds the chamber's buffer when updates are on.
    void addExclusionPolygon(std::size_t position, LibUtils::Polygon polygon);
    const std::vector<LibUtils::Polygon>& exclusionPolygons(std::size_t position) const;
    // Raw droplets less buffered droplets: how many the exclusion filter removed (inside a
    // polygon, or without a value for exactly the chamber's channels).
    std::int64_t removedDropletCount(std::size_t position) const;
    // How many of the chamber's raw droplets the area filter would exclude with `polygons` (those
    // without exactly the chamber's channels included), without changing anything.
    std::int64_t excludedDropletCount(std::size_t position, const std::vector<LibUtils::Polygon>& polygons) const;

    DropletPipeline::BufferModel& bufferModel();
    const DropletPipeline::BufferModel& bufferModel() const;
    // The buffers published last; safe from any thread.
    DropletPipeline::BufferList buffers() const;

private:
    struct Impl;
    etl::utils::pimpl<Impl> m_impl;
};

} // namespace Vostra::LibOrvidQt::Data
