#include "liborvidqt/pipeline/BufferModel.h"

#include "libutils/Contract.h"
#include "pipeline/BufferRecycler.h"
#include "pipeline/ParallelLoop.h"

#include <gsl/narrow>

#include <algorithm>
#include <atomic>
#include <numeric>

namespace Vostra::LibOrvidQt::DropletPipeline {

namespace {

std::uint64_t newBufferValuesGeneration()
{
    static std::atomic<std::uint64_t> drawn{0};
    return ++drawn;
}

} // namespace

SimpleModelBuffer::SimpleModelBuffer(const ZoningModel& input, std::uint64_t position,
                                     std::vector<LibOrvid::DropletWithZones> storage)
    : m_input(&input), m_position(position), m_values_generation(newBufferValuesGeneration()),
      m_droplets(std::move(storage))
{
    const CompensationModel& compensation = input.input();
    const FilterModel& filter = compensation.input();
    m_droplets.clear();
    // The walk of the zoning stage's range, with each droplet built in place in the buffer.
    const Compensator compensator = compensation.compensator();
    const ZoneClassifier classifier = input.classifier();
    const auto [first, last] = filter.range();
    ZoneTagger tagger(m_droplets.capacity());
    for (auto raw = first; raw != last; ++raw) {
        LibOrvid::Droplet compensated{raw->position, compensator(raw->fluorescence)};
        auto zones = classifier(compensated);
        tagger.add(zones);
        m_droplets.emplace_back(std::move(compensated), std::move(zones));
    }
    m_zone_tags = std::make_shared<const ZoneTags>(tagger.finish());
}

SimpleModelBuffer::SimpleModelBuffer(const ZoningModel& input, std::uint64_t position,
                                     const SimpleModelBuffer& compensated, ReleasedStorage storage)
    : m_input(&input), m_position(position), m_values_generation(compensated.m_values_generation),
      m_droplets(std::move(storage.droplets))
{
    VEXOR_EXPECTS(compensated.m_input == &input);
    const ZoneClassifier classifier = input.classifier();
    ZoneTagger tagger(compensated.m_droplets.size());
    if (storage.valuesGeneration == m_values_generation && m_droplets.size() == compensated.m_droplets.size()) {
        // The storage holds these very droplets and values already: only the zones are written.
        for (auto& droplet : m_droplets) {
            droplet.zones = classifier(droplet);
            tagger.add(droplet.zones);
        }
    } else {
        m_droplets.clear();
        for (const auto& earlier : compensated.m_droplets) {
            auto& droplet = m_droplets.emplace_back();
            droplet.position = earlier.position;
            droplet.fluorescence = earlier.fluorescence;
            droplet.zones = classifier(earlier);
            tagger.add(droplet.zones);
        }
    }
    m_zone_tags = std::make_shared<const ZoneTags>(tagger.finish());
}

std::size_t AggregatorModel::add(std::shared_ptr<const SimpleModelBuffer> buffer)
{
    VEXOR_EXPECTS(buffer != nullptr);
    m_buffers.push_back(std::move(buffer));
    return m_buffers.size() - 1;
}

const SimpleModelBuffer& AggregatorModel::buffer(std::size_t position) const
{
    VEXOR_EXPECTS(position < m_buffers.size());
    return *m_buffers[position];
}

std::shared_ptr<const SimpleModelBuffer> AggregatorModel::sharedBuffer(std::size_t position) const
{
    VEXOR_EXPECTS(position < m_buffers.size());
    return m_buffers[position];
}

const std::vector<LibOrvid::DropletWithZones>& AggregatorModel::droplets(std::size_t position) const
{
    return buffer(position).droplets();
}

std::size_t AggregatorModel::dropletCount() const
{
    return std::accumulate(m_buffers.begin(), m_buffers.end(), std::size_t{0},
                           [](std::size_t sum, const auto& buffer) { return sum + buffer->droplets().size(); });
}

BufferModel::BufferModel()
    : m_buffers(std::make_shared<AggregatorModel>()), m_recycler(std::make_shared<BufferRecycler>())
{
}

BufferModel::~BufferModel() = default;

void BufferModel::addInput(ZoningModel& input)
{
    auto buffer = build(input, m_inputs.size());
    auto list = std::make_shared<AggregatorModel>(*buffers());
    list->add(std::move(buffer));
    m_inputs.push_back(&input);
    m_recycler->setLimit(m_inputs.size());
    m_connections.emplace_back(input.connectChanged([this, changed = &input] {
        if (!m_enabled) {
            return;
        }
        const auto found = std::find(m_inputs.begin(), m_inputs.end(), changed);
        updateChamber(static_cast<std::size_t>(found - m_inputs.begin()));
    }));
    publish(std::move(list));
}

void BufferModel::removeInput(std::size_t position)
{
    VEXOR_EXPECTS(position < m_inputs.size());
    auto list = std::make_shared<AggregatorModel>(*buffers());
    VEXOR_EXPECTS(position < list->size());
    const auto offset = static_cast<std::ptrdiff_t>(position);
    list->m_buffers.erase(list->m_buffers.begin() + offset);
    m_connections.erase(m_connections.begin() + offset);
    m_inputs.erase(m_inputs.begin() + offset);
    publish(std::move(list));
    m_recycler->setLimit(m_inputs.size());
}

void BufferModel::clear()
{
    m_connections.clear();
    m_inputs.clear();
    publish(std::make_shared<AggregatorModel>());
    m_recycler->setLimit(0);
}

template <class Make> void BufferModel::rebuildAll(const Make& make)
{
    std::vector<std::shared_ptr<const SimpleModelBuffer>> built(m_inputs.size());
    forEachPositionInParallel(built.size(), [&](std::size_t position) { built[position] = make(position); });
    auto list = std::make_shared<AggregatorModel>();
    for (auto& buffer : built) {
        list->add(std::move(buffer));
    }
    publish(std::move(list));
}

void BufferModel::update()
{
    if (!m_enabled) {
        return;
    }
    rebuildAll([this](std::size_t position) { return build(*m_inputs[position], position); });
}

void BufferModel::updateZones()
{
    if (!m_enabled) {
        return;
    }
    // Held until every chamber is rebuilt, although the list is replaced meanwhile.
    const auto earlier = buffers();
    rebuildAll([&](std::size_t position) {
        const auto& input = *m_inputs[position];
        if (position < earlier->size() && &earlier->buffer(position).input() == &input) {
            return rezone(input, position, earlier->buffer(position));
        }
        return build(input, position);
    });
}

void BufferModel::updateChamber(std::size_t position)
{
    VEXOR_EXPECTS(position < m_inputs.size());
    auto buffer = build(*m_inputs[position], position);
    auto list = std::make_shared<AggregatorModel>(*buffers());
    VEXOR_EXPECTS(position < list->size());
    list->m_buffers[position] = std::move(buffer);
    publish(std::move(list));
}

const ZoningModel& BufferModel::input(std::size_t position) const
{
    VEXOR_EXPECTS(position < m_inputs.size());
    return *m_inputs[position];
}

std::shared_ptr<const SimpleModelBuffer> BufferModel::build(const ZoningModel& input, std::size_t position) const
{
    const auto count = gsl::narrow<std::size_t>(filteredDropletCount(input.input().input()));
    auto storage = m_recycler->take(count);
    storage.reserve(count);
    return recycled(std::make_unique<SimpleModelBuffer>(input, position, std::move(storage)));
}

std::shared_ptr<const SimpleModelBuffer> BufferModel::rezone(const ZoningModel& input, std::size_t position,
                                                             const SimpleModelBuffer& compensated) const
{
    const auto count = compensated.droplets().size();
    auto storage = m_recycler->takeHolding(compensated.valuesGeneration(), count);
    storage.droplets.reserve(count);
    return recycled(std::make_unique<SimpleModelBuffer>(input, position, compensated, std::move(storage)));
}

std::shared_ptr<const SimpleModelBuffer> BufferModel::recycled(std::unique_ptr<SimpleModelBuffer> buffer) const
{
    // The last holder of the buffer may be any thread, and may let it go after the model has gone.
    return std::shared_ptr<SimpleModelBuffer>(
        buffer.release(), [recycler = std::weak_ptr<BufferRecycler>(m_recycler)](SimpleModelBuffer* released) {
            if (const auto keeper = recycler.lock()) {
                keeper->give({std::move(released->m_droplets), released->m_values_generation});
            }
            delete released;
        });
}

BufferList BufferModel::buffers() const
{
    return BufferList(std::atomic_load(&m_buffers));
}

void BufferModel::publish(std::shared_ptr<AggregatorModel> list)
{
    // The replaced list is freed here unless a reader still holds it.
    std::atomic_exchange(&m_buffers, std::move(list));
}

} // namespace Vostra::LibOrvidQt::DropletPipeline
