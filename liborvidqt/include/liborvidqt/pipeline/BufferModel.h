#pragma once
// The materialised output of the droplet pipeline: one buffer of processed droplets per
// chamber, listed in chamber order.
//
// Readers never see a buffer change or go away under them: buffers are immutable once built,
// every rebuild publishes a fresh list, and a reader that holds a list (a shared pointer)
// keeps its buffers alive however the pipeline moves on. The memory of a buffer that nobody
// holds any more is reused by a later one.

#include "liborvidqt/pipeline/ZoneTags.h"
#include "liborvidqt/pipeline/ZoningModel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vostra::LibOrvidQt::DropletPipeline {

struct ReleasedStorage;

// The processed droplets of one chamber, in the order of its raw droplet list.
class SimpleModelBuffer : private etl::utils::noncopyable {
public:
    // Walks the input's chain once: exclusion test, compensation, zoning. The droplets go to
    // `storage`, whose own droplets are dropped first and whose memory is reused (room reserved
    // for the chamber's droplets saves its growing).
    SimpleModelBuffer(const ZoningModel& input, std::uint64_t position,
                      std::vector<LibOrvid::DropletWithZones> storage);
    // The droplets of `compensated`, an earlier buffer of the same chain, with the zones the
    // input gives them now: only the zoning stage walks again. A storage left by a buffer of
    // compensated's values generation keeps its droplets and gets only the zones; any other
    // is emptied first.
    SimpleModelBuffer(const ZoningModel& input, std::uint64_t position, const SimpleModelBuffer& compensated,
                      ReleasedStorage storage);

    const ZoningModel& input() const { return *m_input; }
    // The chamber's position when the buffer was built.
    std::uint64_t position() const { return m_position; }
    // Names the buffer's droplet positions and values: a buffer rezoned from another keeps
    // its number, every other build draws a new one. Two buffers of one number hold the same
    // droplets with the same values (their zones may differ).
    std::uint64_t valuesGeneration() const { return m_values_generation; }
    const std::vector<LibOrvid::DropletWithZones>& droplets() const { return m_droplets; }
    // The droplets' zone lists as tags, noted as the droplets were zoned; shared, so that a
    // reader may keep them without the buffer.
    const ZoneTags& zoneTags() const { return *m_zone_tags; }
    const std::shared_ptr<const ZoneTags>& sharedZoneTags() const { return m_zone_tags; }

private:
    friend class BufferModel;

    const ZoningModel* m_input;
    std::uint64_t m_position;
    std::uint64_t m_values_generation;
    std::vector<LibOrvid::DropletWithZones> m_droplets;
    std::shared_ptr<const ZoneTags> m_zone_tags;
};

// The chamber buffers in chamber order: entry i belongs to the chamber at position i.
class AggregatorModel {
public:
    // Appends the buffer; returns the number of buffers listed before.
    std::size_t add(std::shared_ptr<const SimpleModelBuffer> buffer);

    std::size_t size() const { return m_buffers.size(); }
    bool empty() const { return m_buffers.empty(); }
    const SimpleModelBuffer& buffer(std::size_t position) const;
    // The same buffer shared: a holder keeps it alive, and tells by it whether a later list
    // still holds that very buffer.
    std::shared_ptr<const SimpleModelBuffer> sharedBuffer(std::size_t position) const;
    const std::vector<LibOrvid::DropletWithZones>& droplets(std::size_t position) const;
    // Total droplet count of all chambers.
    std::size_t dropletCount() const;

private:
    friend class BufferModel;
    std::vector<std::shared_ptr<const SimpleModelBuffer>> m_buffers;
};

// A published list of chamber buffers.
using BufferList = std::shared_ptr<const AggregatorModel>;

class BufferRecycler;

// Keeps one buffer per chamber's zoning stage and rebuilds them when a stage changes.
//
// Every member runs on the thread that edits the pipeline, except `buffers`, which any thread
// may call at any time.
class BufferModel : private etl::utils::noncopyable {
public:
    BufferModel();
    ~BufferModel();

    // Appends the chamber and builds its buffer at once (also while updates are disabled).
    // From then on a change of the input rebuilds that chamber's buffer, while updates are
    // enabled.
    void addInput(ZoningModel& input);
    // Drops the chamber's buffer and input; later chambers move down by one, nothing is
    // rebuilt.
    void removeInput(std::size_t position);
    void clear();

    bool isEnabled() const { return m_enabled; }
    // When disabled, update and the rebuilds triggered by changes do nothing.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Rebuilds every chamber's buffer, one chamber per task on Qt's global thread pool, and
    // publishes the new list once all are built. An exception of any chamber leaves the
    // published list as it was and reaches the caller.
    void update();
    // The same after a change of the zoning stages alone, when every published buffer still
    // holds its chain's filtered, compensated droplets (the caller knows): each chamber keeps
    // its droplets and gets only its zones anew. A chamber whose published buffer belongs to
    // another input is rebuilt in full.
    void updateZones();
    // Rebuilds the buffer of one chamber and publishes the list with it.
    void updateChamber(std::size_t position);

    std::size_t chamberCount() const { return m_inputs.size(); }
    const ZoningModel& input(std::size_t position) const;
    // The list published last.
    BufferList buffers() const;

private:
    // A fresh buffer of the chamber, in memory of a released buffer where there is one; when
    // the last holder lets it go, its memory returns to the recycler.
    std::shared_ptr<const SimpleModelBuffer> build(const ZoningModel& input, std::size_t position) const;
    // The same from an earlier buffer of the chain, rezoned.
    std::shared_ptr<const SimpleModelBuffer> rezone(const ZoningModel& input, std::size_t position,
                                                    const SimpleModelBuffer& compensated) const;
    // Builds every chamber's buffer with `make(position)`, in parallel, and publishes them.
    template <class Make> void rebuildAll(const Make& make);
    // Shares the buffer's storage with the recycler once its last holder lets it go.
    std::shared_ptr<const SimpleModelBuffer> recycled(std::unique_ptr<SimpleModelBuffer> buffer) const;
    // Publishes the list.
    void publish(std::shared_ptr<AggregatorModel> list);

    std::vector<ZoningModel*> m_inputs;
    std::vector<boost::signals2::scoped_connection> m_connections;
    std::shared_ptr<AggregatorModel> m_buffers;
    // Keeps the storage of up to one replaced buffer per chamber; shared with the buffers, which
    // may outlive the model.
    std::shared_ptr<BufferRecycler> m_recycler;
    bool m_enabled = true;
};

} // namespace Vostra::LibOrvidQt::DropletPipeline
