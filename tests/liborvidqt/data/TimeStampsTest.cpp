#include "liborvidqt/data/TimeStamps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using Vostra::LibOrvidQt::dateTimeFromTicks;
using Vostra::LibOrvidQt::localIsoDateTime;

// Runs the test under the given time zone and puts the previous one back.
class TimeStampTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* zone = std::getenv("TZ")) {
            m_previous = zone;
        }
    }
    void TearDown() override
    {
        if (m_previous) {
            setenv("TZ", m_previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    static void useTimeZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> m_previous;
};

std::chrono::system_clock::time_point at(std::int64_t milliseconds_since_epoch)
{
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(milliseconds_since_epoch));
}

TEST_F(TimeStampTexts, LocalTimeWithItsOffsetFromUtc)
{
    // 2022-12-13 13:05:09 UTC and 2022-07-01 12:00:00 UTC (summer time in Paris).
    const std::int64_t december = 1670936709000;
    const std::int64_t july = 1656676800000;
    struct Case {
        const char* zone;
        std::int64_t milliseconds;
        const char* expected;
    };
    for (const auto& [zone, milliseconds, expected] : {
             Case{"Europe/Paris", december, "2022-12-13T14:05:09+01:00"},
             Case{"UTC", december, "2022-12-13T13:05:09Z"},
             Case{"Asia/Tokyo", december, "2022-12-13T22:05:09+09:00"},
             Case{"America/New_York", december, "2022-12-13T08:05:09-05:00"},
             Case{"Europe/Paris", july, "2022-07-01T14:00:00+02:00"},
         }) {
        useTimeZone(zone);
        EXPECT_EQ(localIsoDateTime(dateTimeFromTicks(at(milliseconds))).toStdString(), expected) << zone;
    }
}

TEST_F(TimeStampTexts, DateTimesGivenInOtherTimeSpecsAreShownInLocalTime)
{
    useTimeZone("Europe/Paris");
    const QDateTime utc(QDate(2022, 12, 13), QTime(13, 5, 9), Qt::UTC);
    EXPECT_EQ(localIsoDateTime(utc).toStdString(), "2022-12-13T14:05:09+01:00");
    const QDateTime tokyo(QDate(2022, 12, 13), QTime(22, 5, 9), Qt::OffsetFromUTC, 9 * 3600);
    EXPECT_EQ(localIsoDateTime(tokyo).toStdString(), "2022-12-13T14:05:09+01:00");
}

TEST_F(TimeStampTexts, TicksAreCutToWholeMilliseconds)
{
    useTimeZone("UTC");
    using std::chrono::microseconds;
    const std::chrono::system_clock::time_point epoch;
    EXPECT_EQ(dateTimeFromTicks(epoch + microseconds(1500)).toMSecsSinceEpoch(), 1);
    EXPECT_EQ(dateTimeFromTicks(epoch + microseconds(999)).toMSecsSinceEpoch(), 0);
    EXPECT_EQ(dateTimeFromTicks(epoch + microseconds(1500)).timeSpec(), Qt::LocalTime);
}

} // namespace
