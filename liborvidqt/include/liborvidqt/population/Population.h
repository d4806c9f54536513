#pragma once
// A population: a named, coloured set of zones. Its positive droplets are those in its zones;
// its negatives those in its negative zones when it has them, else every other droplet.

#include <QColor>
#include <QMetaType>
#include <QString>

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvidQt::Population {

// The record's fields keep the names under which the zoning-and-populations file stores them.
struct Population {
    QString name;
    QColor color;
    // Zone ids whose droplets are the positives.
    std::vector<std::size_t> zones;
    bool m_has_specific_negative_zones = false;
    // Zone ids whose droplets are the negatives, when the flag is set.
    std::vector<std::size_t> negative_zones;

    // A null name, an invalid colour, no zones.
    Population() = default;
    Population(std::vector<std::size_t>&& zones, QString name, QColor color);
};

// A population's position in the experiment's population list.
struct Index {
    std::size_t position = 0;

    constexpr Index() = default;
    constexpr explicit Index(std::size_t position) : position(position) {}

    friend constexpr bool operator==(Index a, Index b) { return a.position == b.position; }
    friend constexpr bool operator!=(Index a, Index b) { return a.position != b.position; }
    friend constexpr bool operator<(Index a, Index b) { return a.position < b.position; }
};

} // namespace Vostra::LibOrvidQt::Population

Q_DECLARE_METATYPE(Vostra::LibOrvidQt::Population::Index)
