#pragma once
// How the plots label and scale the axis of one channel, and how tables show numbers.

#include <QList>
#include <QMetaType>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Vostra::LibOrvidQt {

struct AxisParameter {
    std::size_t channel_id = 0;
    QString title;
    QString fluorophore_id;
    std::uint64_t minimum = 0;
    std::uint64_t maximum = 0;
};

// The channel id of the entry that carries the x range of a 1-D plot or a histogram (the
// droplet indexes or the values): the largest, which no channel has.
constexpr std::size_t xRangeChannelId = std::numeric_limits<std::size_t>::max();

inline bool operator==(const AxisParameter& a, const AxisParameter& b)
{
    return a.channel_id == b.channel_id && a.title == b.title && a.fluorophore_id == b.fluorophore_id &&
           a.minimum == b.minimum && a.maximum == b.maximum;
}

// NaN and infinities unchanged; above 1000 truncated toward zero; above 10 one decimal;
// otherwise (negative values included) two decimals.
double roundForDisplay(double value);

} // namespace Vostra::LibOrvidQt

Q_DECLARE_METATYPE(Vostra::LibOrvidQt::AxisParameter)
