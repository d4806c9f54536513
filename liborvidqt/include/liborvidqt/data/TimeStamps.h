#pragma once
// The texts of the time points of electronic records (audit trail, signatures).

#include <QDateTime>
#include <QString>

#include <chrono>

namespace Vostra::LibOrvidQt {

// The instant at whole-millisecond precision (the finer part cut off), in local time.
QDateTime dateTimeFromTicks(std::chrono::system_clock::time_point time);

// The local date and time with the local offset from UTC in ISO 8601, for example
// 2022-12-13T14:05:09+01:00, or 2022-12-13T13:05:09Z where local time is UTC.
QString localIsoDateTime(const QDateTime& date_time);

} // namespace Vostra::LibOrvidQt
