#pragma once
// How the plots label and scale the axis of one channel, and how tables show numbers.

#include <QList>
#include <QMetaType>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace Vostra::LibOrvidQt {

struct AxisParameter {
    std::size_t channel_id = 0;
    QString title;
    QString fluorophore_id;
    std::uint64_t minimum = 0;
    std::uint64_t maximum = 0;
};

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
