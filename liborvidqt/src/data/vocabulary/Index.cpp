#include "liborvidqt/data/vocabulary/Index.h"

#include "liborvidqt/data/vocabulary/PositionOrder.h"

namespace Vostra::LibOrvid {

bool Index::operator<(const Index& other) const
{
    return LibOrvidQt::Detail::positionLess(m_chamber_number, m_second_part, other.m_chamber_number,
                                            other.m_second_part);
}

} // namespace Vostra::LibOrvid
