/*
 * Turns numbers, times and status codes into the texts the report prints. Times travel as ticks
 * counted from 1970, whether they come from the clock or from stored milliseconds, and become
 * local calendar text through localTimeOf and calendarText. Numbers go through formatNumber, which
 * gives the same text under every system locale.
 */
#include "report/ReportTexts.h"

#include "ReportTranslation.h"

#include "liborvidqt/dataset/AxisParameter.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace Vostra::ZephralVexor {

namespace {

// A tick is 100 nanoseconds; both constants must describe the same unit.
constexpr Ticks ticksPerSecond = 10'000'000;
constexpr Ticks ticksPerMillisecond = 10'000;

// The local calendar time of `ticks` and its offset from UTC in seconds.
struct LocalTime {
    std::tm calendar{};
    long offsetSeconds = 0;
};

LocalTime localTimeOf(Ticks ticks)
{
    if (ticks < 0) {
        throw std::out_of_range("Cannot convert dates prior to Jan 1, 1970");
    }
    // Integer division drops the fraction of a second, so printed times are cut and not rounded.
    const auto seconds = static_cast<std::time_t>(ticks / ticksPerSecond);
    LocalTime local;
    // localtime_r, unlike localtime, is not required to read the time zone setting, so it is
    // loaded explicitly first.
    tzset();
    if (localtime_r(&seconds, &local.calendar) == nullptr) {
        throw std::runtime_error("could not convert calendar time to local time");
    }
    local.offsetSeconds = local.calendar.tm_gmtoff;
    return local;
}

std::wstring calendarText(const std::tm& calendar, const char* format)
{
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, format, &calendar);
    // strftime returns 0 when the result does not fit the buffer, and the buffer's content is then
    // unspecified.
    if (length == 0) {
        throw std::runtime_error("could not convert calendar time to local time");
    }
    // Widens char by char, which is right for the digits and ASCII punctuation that the formats
    // used here produce.
    return std::wstring(text, text + length);
}

} // namespace

// Prints at most the given number of decimals and trims what carries no information: with five
// decimals, 2.5 goes from "2.50000" to "2.5", and 3 from "3.00000" over "3." to "3".
std::wstring formatNumber(double value, int decimals)
{
    std::wostringstream stream;
    // Fixes the decimal mark as a point and leaves out digit grouping; the trimming below searches
    // for that point.
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(decimals);
    stream << value;
    std::wstring text = stream.str();
    // Without this guard a whole number printed with no decimals would lose real digits, 100
    // becoming "1".
    if (text.find(L'.') != std::wstring::npos) {
        text.erase(text.find_last_not_of(L'0') + 1);
        if (!text.empty() && text.back() == L'.') {
            text.pop_back();
        }
    }
    // A small negative value can round to zero and keep its sign: -0.000001 with five decimals is
    // "-0.00000", which is trimmed to "-0".
    if (text == L"-0") {
        text = L"0";
    }
    return text;
}

std::wstring formatConcentration(double value)
{
    return formatNumber(LibOrvidQt::roundForDisplay(value), 5) + L" cp/\u03BCL";
}

std::wstring formatPercentage(double fraction)
{
    // Scaled to percent before rounding, so the rounding applies to the number the reader sees.
    return formatNumber(LibOrvidQt::roundForDisplay(fraction * 100.0), 5) + L" %";
}

Ticks ticksFromMilliseconds(std::int64_t milliseconds)
{
    // Compares against the divided limits because the multiplication itself would overflow, which
    // is undefined for signed integers.
    if (milliseconds > std::numeric_limits<Ticks>::max() / ticksPerMillisecond ||
        milliseconds < std::numeric_limits<Ticks>::min() / ticksPerMillisecond) {
        throw std::out_of_range("Cannot convert a time stamp beyond the range of the report's clock");
    }
    return milliseconds * ticksPerMillisecond;
}

Ticks currentTicks()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::duration<Ticks, std::ratio<1, ticksPerSecond>>>(since).count();
}

// Writes local time with its UTC offset. The sign is taken apart from the size, so an offset of
// -12600 seconds gives 210 minutes and then "-03:30".
std::wstring isoTimeText(Ticks ticks)
{
    const LocalTime local = localTimeOf(ticks);
    // Offsets from UTC stay within a day.
    const int offsetMinutes = static_cast<int>((local.offsetSeconds < 0 ? -local.offsetSeconds : local.offsetSeconds) / 60 % 1440);
    char offset[32];
    std::snprintf(offset, sizeof offset, "%c%02d:%02d", local.offsetSeconds < 0 ? '-' : '+', offsetMinutes / 60,
                  offsetMinutes % 60);
    return calendarText(local.calendar, "%Y-%m-%dT%H:%M:%S") + std::wstring(offset, offset + std::char_traits<char>::length(offset));
}

std::wstring localDateText(Ticks ticks)
{
    return calendarText(localTimeOf(ticks).calendar, "%Y-%m-%d");
}

std::wstring validityText(int status)
{
    switch (status) {
    case 0:
        return Impl::tr("Undefined");
    case 1:
        return Impl::tr("Valid");
    case 2:
        return Impl::tr("Invalid");
    default:
        // An unknown status gives an empty text, which the tables show as "n.a.".
        return {};
    }
}

} // namespace Vostra::ZephralVexor
