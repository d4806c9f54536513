// How the report writes numbers, concentrations, percentages, times and validities.

#include "report/ReportTexts.h"

#include "testsupport/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace Vostra::ZephralVexor {
namespace {

TEST(ReportTextsTest, FormatsNumbersInFixedNotationWithoutTrailingZeros)
{
    const struct {
        double value;
        int decimals;
        const wchar_t* text;
    } cases[] = {
        {12.5, 5, L"12.5"},       {3.0, 5, L"3"},           {-2.25, 5, L"-2.25"},   {100.0, 5, L"100"},
        {1234567.0, 2, L"1234567"}, {1.10, 5, L"1.1"},      {0.96, 1, L"1"},        {0.000001, 5, L"0"},
        {-0.000001, 5, L"0"},     {-0.04, 1, L"0"},         {0.0, 0, L"0"},         {2500.0, 0, L"2500"},
        {0.123456789, 5, L"0.12346"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value, c.decimals), c.text) << c.value << " with " << c.decimals << " decimals";
    }
}

TEST(ReportTextsTest, RoundsConcentrationsAndPercentagesForDisplayBeforeTheirUnits)
{
    const struct {
        double value;
        const wchar_t* concentration;
        const wchar_t* percentage;
    } cases[] = {
        {1234.96, L"1234 cp/\u03BCL", L"123496 %"},
        {12.345, L"12.3 cp/\u03BCL", L"1234 %"},
        {3.14159, L"3.14 cp/\u03BCL", L"314.2 %"},
        {0.25, L"0.25 cp/\u03BCL", L"25 %"},
        {0.0123456, L"0.01 cp/\u03BCL", L"1.23 %"},
        {0.0, L"0 cp/\u03BCL", L"0 %"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatConcentration(c.value), c.concentration) << c.value;
        EXPECT_EQ(formatPercentage(c.value), c.percentage) << c.value;
    }
}

TEST(ReportTextsTest, WritesLocalIsoTimesWithTheirOffsetAndWithoutTheFraction)
{
    // 2026-03-04 10:15:30.9 UTC. POSIX zone names have three letters at least (else glibc takes UTC).
    const Ticks morning = 1772619330LL * 10'000'000 + 9'000'000;
    const struct {
        const char* zone;
        Ticks ticks;
        const wchar_t* text;
        const wchar_t* date;
    } cases[] = {
        {"UTC", morning, L"2026-03-04T10:15:30+00:00", L"2026-03-04"},
        {"ZVT-05:30", morning, L"2026-03-04T15:45:30+05:30", L"2026-03-04"},
        {"ZVT+11", morning, L"2026-03-03T23:15:30-11:00", L"2026-03-03"},
        {"ZVT+03:30", morning, L"2026-03-04T06:45:30-03:30", L"2026-03-04"},
        {"UTC", 0, L"1970-01-01T00:00:00+00:00", L"1970-01-01"},
    };
    for (const auto& c : cases) {
        TestSupport::ScopedEnvironment environment;
        environment.set("TZ", QString::fromLatin1(c.zone));
        EXPECT_EQ(isoTimeText(c.ticks), c.text) << c.zone;
        EXPECT_EQ(localDateText(c.ticks), c.date) << c.zone;
    }
}

TEST(ReportTextsTest, RefusesTimesBefore1970AndMillisecondsBeyondTheClock)
{
    try {
        isoTimeText(-1);
        ADD_FAILURE() << "a time before 1970 was converted";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Cannot convert dates prior to Jan 1, 1970");
    }
    EXPECT_EQ(ticksFromMilliseconds(1'500), 15'000'000);
    EXPECT_EQ(ticksFromMilliseconds(-1), -10'000);
    const std::int64_t last = std::numeric_limits<std::int64_t>::max() / 10'000;
    EXPECT_EQ(ticksFromMilliseconds(last), last * 10'000);
    EXPECT_THROW(ticksFromMilliseconds(last + 1), std::out_of_range);
    EXPECT_THROW(ticksFromMilliseconds(std::numeric_limits<std::int64_t>::min()), std::out_of_range);
}

TEST(ReportTextsTest, NamesTheThreeValiditiesAndNothingElse)
{
    const struct {
        int status;
        const wchar_t* text;
    } cases[] = {{0, L"Undefined"}, {1, L"Valid"}, {2, L"Invalid"}, {3, L""}, {5, L""}, {-1, L""}};
    for (const auto& c : cases) {
        EXPECT_EQ(validityText(c.status), c.text) << c.status;
    }
}

} // namespace
} // namespace Vostra::ZephralVexor
