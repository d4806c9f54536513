#include "liborvidqt/pipeline/MultiChamberDropletIterator.h"

#include "libutils/Contract.h"

#include <numeric>

namespace Vostra::LibOrvidQt::Data {

MultiChamberDropletIterator::MultiChamberDropletIterator(const DropletPipeline::AggregatorModel& buffers,
                                                         const std::vector<std::size_t>& chambers,
                                                         std::size_t listPosition)
    : m_buffers(&buffers), m_chamber_list(&chambers), m_list_position(listPosition)
{
    settleOnDroplet();
}

void MultiChamberDropletIterator::settleOnDroplet()
{
    const auto& chambers = *m_chamber_list;
    for (; m_list_position < chambers.size(); ++m_list_position) {
        const auto& droplets = m_buffers->droplets(chambers[m_list_position]);
        if (!droplets.empty()) {
            m_current = droplets.data();
            m_chamber_end = droplets.data() + droplets.size();
            return;
        }
    }
    m_current = nullptr;
    m_chamber_end = nullptr;
}

MultiChamberDropletIterator& MultiChamberDropletIterator::operator++()
{
    VEXOR_EXPECTS(m_current != nullptr);
    if (++m_current == m_chamber_end) {
        ++m_list_position;
        settleOnDroplet();
    }
    return *this;
}

MultiChamberDropletIterator MultiChamberDropletIterator::operator++(int)
{
    MultiChamberDropletIterator before = *this;
    ++*this;
    return before;
}

std::size_t MultiChamberDropletIterator::chamber() const
{
    VEXOR_EXPECTS(m_current != nullptr);
    return (*m_chamber_list)[m_list_position];
}

MultiChamberDropletRange::MultiChamberDropletRange(DropletPipeline::BufferList buffers,
                                                   std::vector<std::size_t> chambers)
    : m_buffers(std::move(buffers)),
      m_chambers(std::make_unique<const std::vector<std::size_t>>(std::move(chambers)))
{
    VEXOR_EXPECTS(m_buffers != nullptr);
    for (const auto chamber : *m_chambers) {
        VEXOR_EXPECTS(chamber < m_buffers->size());
    }
}

MultiChamberDropletIterator MultiChamberDropletRange::begin() const
{
    return MultiChamberDropletIterator(*m_buffers, *m_chambers, 0);
}

MultiChamberDropletIterator MultiChamberDropletRange::end() const
{
    return MultiChamberDropletIterator(*m_buffers, *m_chambers, m_chambers->size());
}

std::size_t MultiChamberDropletRange::size() const
{
    return std::accumulate(m_chambers->begin(), m_chambers->end(), std::size_t{0},
                           [&](std::size_t sum, std::size_t chamber) {
                               return sum + m_buffers->droplets(chamber).size();
                           });
}

MultiChamberDropletRange makeMultiChamberDropletRange(DropletPipeline::BufferList buffers,
                                                      std::vector<std::size_t> chambers)
{
    return MultiChamberDropletRange(std::move(buffers), std::move(chambers));
}

MultiChamberDropletRange makeChamberDropletRange(DropletPipeline::BufferList buffers, std::size_t chamber)
{
    return MultiChamberDropletRange(std::move(buffers), {chamber});
}

MultiChamberDropletRange makeAllChambersDropletRange(DropletPipeline::BufferList buffers)
{
    std::vector<std::size_t> chambers(buffers ? buffers->size() : 0);
    std::iota(chambers.begin(), chambers.end(), std::size_t{0});
    return MultiChamberDropletRange(std::move(buffers), std::move(chambers));
}

std::vector<std::size_t> chamberNumbers(const std::vector<LibOrvid::Index>& chambers)
{
    std::vector<std::size_t> numbers;
    numbers.reserve(chambers.size());
    for (const auto& chamber : chambers) {
        numbers.push_back(chamber.chamberNumber());
    }
    return numbers;
}

} // namespace Vostra::LibOrvidQt::Data
