#pragma once

#include <QMetaType>

#include <boost/optional.hpp>

#include <cstdint>

namespace Vostra::LibOrvid {

// Identifies a chamber within an experiment: its chamber number (the chamber's position in
// the experiment) and an optional second part.
class Index {
public:
    Index() = default;
    explicit Index(std::uint64_t chamberNumber, boost::optional<std::uint64_t> secondPart = boost::none)
        : m_chamber_number(chamberNumber), m_second_part(secondPart)
    {
    }

    std::uint64_t chamberNumber() const { return m_chamber_number; }
    const boost::optional<std::uint64_t>& secondPart() const { return m_second_part; }

    // Equal chamber numbers and equal second parts (both absent, or both present and equal).
    bool operator==(const Index& other) const
    {
        return m_chamber_number == other.m_chamber_number && m_second_part == other.m_second_part;
    }
    bool operator!=(const Index& other) const { return !(*this == other); }
    // See Detail::positionLess.
    bool operator<(const Index& other) const;

private:
    std::uint64_t m_chamber_number = 0;
    boost::optional<std::uint64_t> m_second_part;
};

} // namespace Vostra::LibOrvid

Q_DECLARE_METATYPE(Vostra::LibOrvid::Index)
