#include "liborvidqt/pipeline/DropletPipelines.h"

#include "liborvidqt/data/Chamber.h"
#include "libutils/Contract.h"

#include <gsl/narrow>

#include <algorithm>
#include <memory>

namespace Vostra::LibOrvidQt::Data {

using namespace DropletPipeline;

namespace {

template <class Stage> void eraseAt(std::vector<std::unique_ptr<Stage>>& stages, std::size_t position)
{
    stages.erase(stages.begin() + static_cast<std::ptrdiff_t>(position));
}

} // namespace

struct DropletPipelines::Impl {
    // Entry i of each vector is the chain of the chamber at position i.
    std::vector<std::unique_ptr<RawDataModel>> raw;
    std::vector<std::unique_ptr<AreaFilterModel>> areaFilters;
    std::vector<std::unique_ptr<CompensationModel>> compensations;
    std::vector<std::unique_ptr<ZoningModel>> zonings;
    BufferModel bufferModel;
    LibOrvid::CompensationWithName compensation;
    // The zoning the chains classify with; replaced as a whole, never changed in place.
    std::shared_ptr<const Zoning::Zoning> zoning;
    // Whether every published buffer holds its chain's filtered, compensated droplets, so that
    // a new zoning only needs new zones. An exclusion change that has not rebuilt its chamber
    // clears it, a full rebuild sets it.
    bool compensatedCurrent = true;

    void requirePosition(std::size_t position) const { VEXOR_EXPECTS(position < zonings.size()); }

    // Disables the updates, runs the change on every chain, then rebuilds all chambers once.
    template <class Change> void changeEveryChain(Change change)
    {
        bufferModel.setEnabled(false);
        change();
        bufferModel.setEnabled(true);
        rebuildEveryChamber();
    }

    void rebuildEveryChamber()
    {
        bufferModel.update();
        compensatedCurrent = true;
    }
};

DropletPipelines::DropletPipelines() = default;

DropletPipelines::~DropletPipelines()
{
    clear();
}

void DropletPipelines::addChamber(const Chamber& chamber)
{
    auto& d = *m_impl;
    auto raw = std::make_unique<RawDataModel>(chamber);
    auto area = std::make_unique<AreaFilterModel>(*raw);
    auto compensation = std::make_unique<CompensationModel>(*area);
    auto zoning = std::make_unique<ZoningModel>(*compensation, LibOrvid::Index(d.zonings.size()));
    d.raw.push_back(std::move(raw));
    d.areaFilters.push_back(std::move(area));
    d.compensations.push_back(std::move(compensation));
    d.zonings.push_back(std::move(zoning));
    d.bufferModel.addInput(*d.zonings.back());
}

void DropletPipelines::removeChamber(std::size_t position)
{
    auto& d = *m_impl;
    d.requirePosition(position);
    d.bufferModel.removeInput(position);
    (void)gsl::narrow<std::int32_t>(position);
    eraseAt(d.zonings, position);
    for (std::size_t later = position; later < d.zonings.size(); ++later) {
        d.zonings[later]->decrementChamberIndex();
    }
    eraseAt(d.compensations, position);
    eraseAt(d.areaFilters, position);
    eraseAt(d.raw, position);
    // The chains keep classifying each chamber with its own values: the chamber leaves the
    // zoning copy as well (the experiment removes it from its zonings likewise).
    if (d.zoning && position < Zoning::chamberCount(*d.zoning)) {
        auto zoning = std::make_shared<Zoning::Zoning>(*d.zoning);
        Zoning::removeChamber(*zoning, position);
        d.zoning = std::move(zoning);
        const bool enabled = d.bufferModel.isEnabled();
        d.bufferModel.setEnabled(false);
        for (auto& stage : d.zonings) {
            stage->setZoning(d.zoning);
        }
        d.bufferModel.setEnabled(enabled);
    }
}

void DropletPipelines::clear()
{
    auto& d = *m_impl;
    d.bufferModel.clear();
    d.zonings.clear();
    d.compensations.clear();
    d.areaFilters.clear();
    d.raw.clear();
}

std::size_t DropletPipelines::chamberCount() const
{
    return m_impl->zonings.size();
}

void DropletPipelines::disableUpdates()
{
    m_impl->bufferModel.setEnabled(false);
}

void DropletPipelines::enableUpdates()
{
    m_impl->bufferModel.setEnabled(true);
    m_impl->rebuildEveryChamber();
}

bool DropletPipelines::updatesEnabled() const
{
    return m_impl->bufferModel.isEnabled();
}

void DropletPipelines::setCompensation(const LibOrvid::CompensationWithName& compensation)
{
    auto& d = *m_impl;
    d.changeEveryChain([&] {
        d.compensation = compensation;
        for (auto& stage : d.compensations) {
            stage->setCompensation(d.compensation.compensation);
        }
    });
}

const LibOrvid::CompensationWithName& DropletPipelines::compensation() const
{
    return m_impl->compensation;
}

void DropletPipelines::setCompensationName(std::wstring name)
{
    m_impl->compensation.name = std::move(name);
}

void DropletPipelines::setZoning(const Zoning::Zoning& zoning)
{
    auto& d = *m_impl;
    d.bufferModel.setEnabled(false);
    d.zoning = std::make_shared<const Zoning::Zoning>(zoning);
    for (auto& stage : d.zonings) {
        stage->setZoning(d.zoning);
    }
    d.bufferModel.setEnabled(true);
    if (d.compensatedCurrent) {
        // Only the zones change: the filtered, compensated droplets are taken as they are.
        d.bufferModel.updateZones();
    } else {
        d.rebuildEveryChamber();
    }
}

void DropletPipelines::setCompensationAndZoning(const LibOrvid::CompensationWithName& compensation,
                                                const Zoning::Zoning& zoning)
{
    auto& d = *m_impl;
    d.changeEveryChain([&] {
        d.compensation = compensation;
        d.zoning = std::make_shared<const Zoning::Zoning>(zoning);
        for (auto& stage : d.compensations) {
            stage->setCompensation(d.compensation.compensation);
        }
        for (auto& stage : d.zonings) {
            stage->setZoning(d.zoning);
        }
    });
}

void DropletPipelines::clearExclusionPolygons(std::size_t position)
{
    m_impl->requirePosition(position);
    m_impl->areaFilters[position]->clearPolygons();
    m_impl->compensatedCurrent = false;
}

void DropletPipelines::addExclusionPolygon(std::size_t position, LibUtils::Polygon polygon)
{
    auto& d = *m_impl;
    d.requirePosition(position);
    // With updates on, the change rebuilds the chamber's buffer from its chain at once.
    if (!d.bufferModel.isEnabled()) {
        d.compensatedCurrent = false;
    }
    d.areaFilters[position]->addPolygon(std::move(polygon));
}

const std::vector<LibUtils::Polygon>& DropletPipelines::exclusionPolygons(std::size_t position) const
{
    m_impl->requirePosition(position);
    return m_impl->areaFilters[position]->polygons();
}

std::int64_t DropletPipelines::removedDropletCount(std::size_t position) const
{
    m_impl->requirePosition(position);
    const auto list = buffers();
    VEXOR_EXPECTS(position < list->size());
    return rawDropletCount(*m_impl->raw[position]) - gsl::narrow<std::int64_t>(list->droplets(position).size());
}

std::int64_t DropletPipelines::excludedDropletCount(std::size_t position,
                                                    const std::vector<LibUtils::Polygon>& polygons) const
{
    m_impl->requirePosition(position);
    const auto& channels = m_impl->areaFilters[position]->channels();
    const auto [first, last] = rawDropletRange(*m_impl->raw[position]);
    return std::count_if(first, last, [&channels, &polygons](const LibOrvid::Droplet& droplet) {
        return AreaFilterModel::isExcluded(droplet, channels, polygons);
    });
}

BufferModel& DropletPipelines::bufferModel()
{
    return m_impl->bufferModel;
}

const BufferModel& DropletPipelines::bufferModel() const
{
    return m_impl->bufferModel;
}

BufferList DropletPipelines::buffers() const
{
    return m_impl->bufferModel.buffers();
}

} // namespace Vostra::LibOrvidQt::Data
