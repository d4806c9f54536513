#include "liborvidqt/data/TimeStamps.h"

namespace Vostra::LibOrvidQt {

QDateTime dateTimeFromTicks(std::chrono::system_clock::time_point time)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(milliseconds.count(), Qt::LocalTime);
}

QString localIsoDateTime(const QDateTime& date_time)
{
    const auto local = date_time.toLocalTime();
    return QDateTime(local.date(), local.time(), Qt::OffsetFromUTC, local.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace Vostra::LibOrvidQt
