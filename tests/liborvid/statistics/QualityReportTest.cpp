/*
 * Checks how droplet count, image sharpness and saturated objects are graded Red, Yellow or Green
 * and combined into one overall flag. A helper writes the inputs into a StatisticsResult and a
 * QualityCriteria, from which QualityReport builds its three rows with the limits of a Config. The
 * tests then read the rows by name, the overall flag, or the ChamberQuality made from the report.
 * The quality values must be set before the report is built, as a missing one ends the process.
 */
#include "liborvid/analysis/QualityReport.h"

#include <gtest/gtest.h>

#include <clocale>

#include <locale.h>

using namespace Vostra::LibOrvid::Analysis;

namespace {

// The defaults grade Green in all three rows, so a case that changes one value shows the effect of
// that value alone.
struct Inputs {
    std::uint64_t droplets = 20000;
    double focus = 0.5;
    double saturated = 0.0;
};

// The default thresholds: full chamber 20000, droplet factors 0.66 and 0.83, focus 0.15
// and 0.16, saturated objects 0 and 20; quality values on reference channel 1.
QualityReport report(const Inputs& inputs, StatisticsResult& statistics, QualityCriteria& criteria,
                     const Config& config)
{
    // The inputs take two routes: the droplet count goes into the statistics, the other two values
    // into the criteria under channel 1. The caller supplies both objects, so each case can start
    // with fresh ones.
    statistics.dropletCount = inputs.droplets;
    criteria.set(1, L"qc_focus", inputs.focus);
    criteria.set(1, L"qc_saturated_drop_number", inputs.saturated);
    return QualityReport(statistics, criteria, config);
}

// An absent row gives "missing", which equals no grade, so the comparison in the test fails with a
// readable text.
std::string flagOf(const QualityReport& r, const std::string& row)
{
    for (const QualityRow& q : r.rows) {
        if (q.name == row) {
            return q.flag;
        }
    }
    return "missing";
}

} // namespace

TEST(QualityReport, gradesSwitchExactlyAtTheBoundaries)
{
    struct Case {
        const char* row;
        Inputs inputs;
        const char* flag;
        const char* value;
    };
    // The red limit belongs to Red and the green limit to Green: 13200 is still Red, 13201 Yellow
    // and 16600 already Green. Saturated objects are graded on the rounded number that is shown:
    // 0.4 becomes 0 and stays Green, 19.4 becomes 19 and is Yellow, 19.5 becomes 20 and is Red.
    const std::vector<Case> cases{
        // 20000 x 0.66 = 13200 and 20000 x 0.83 = 16600.
        {"Nb Analyzable Droplets", {13200, 0.5, 0}, "Red", "13200"},
        {"Nb Analyzable Droplets", {13201, 0.5, 0}, "Yellow", "13201"},
        {"Nb Analyzable Droplets", {16599, 0.5, 0}, "Yellow", "16599"},
        {"Nb Analyzable Droplets", {16600, 0.5, 0}, "Green", "16600"},
        {"Nb Analyzable Droplets", {0, 0.5, 0}, "Red", "0"},
        {"Image Sharpness", {20000, 0.15, 0}, "Red", "0.150000"},
        {"Image Sharpness", {20000, 0.155, 0}, "Yellow", "0.155000"},
        {"Image Sharpness", {20000, 0.16, 0}, "Green", "0.160000"},
        {"Nb Saturated Objects", {20000, 0.5, 0}, "Green", "0"},
        {"Nb Saturated Objects", {20000, 0.5, 0.4}, "Green", "0"},
        {"Nb Saturated Objects", {20000, 0.5, 1}, "Yellow", "1"},
        {"Nb Saturated Objects", {20000, 0.5, 19.4}, "Yellow", "19"},
        {"Nb Saturated Objects", {20000, 0.5, 19.5}, "Red", "20"},
        {"Nb Saturated Objects", {20000, 0.5, 250}, "Red", "250"},
    };
    const Config config;
    for (const Case& c : cases) {
        StatisticsResult statistics;
        QualityCriteria criteria;
        const QualityReport r = report(c.inputs, statistics, criteria, config);
        // Stops here if a row is missing or added, because the loop below would pass without
        // checking any value if the named row were absent.
        ASSERT_EQ(r.rows.size(), 3u);
        EXPECT_EQ(flagOf(r, c.row), c.flag) << c.row << " " << c.value;
        for (const QualityRow& q : r.rows) {
            if (q.name == c.row) {
                EXPECT_EQ(q.value, c.value);
            }
        }
    }
}

TEST(QualityReport, sharpnessAtTheRedLimitIsRedEvenWhenItReachesGreen)
{
    Config config;
    // The two limits overlap on purpose: 0.2 is at the red maximum and also above the green
    // minimum of 0.1. The expected Red fixes the order of the tests, with the red limit decided
    // first.
    config.m_qc_focus_flag_red_max = 0.2;
    config.m_qc_focus_flag_green_min = 0.1;
    StatisticsResult statistics;
    QualityCriteria criteria;
    EXPECT_EQ(flagOf(report({20000, 0.2, 0}, statistics, criteria, config), "Image Sharpness"), "Red");
}

TEST(QualityReport, sharpnessTextDoesNotFollowTheUsersLocale)
{
    // A Qt program on Linux takes the user's locale for C's number formatting.
    locale_t comma = nullptr;
    // The spelling of the encoding differs between systems, and newlocale returns null for a
    // locale that is not installed, so the first name that loads is taken.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"}) {
        comma = ::newlocale(LC_NUMERIC_MASK, name, nullptr);
        if (comma != nullptr) {
            break;
        }
    }
    if (comma == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    StatisticsResult statistics;
    QualityCriteria criteria;
    const Config config;
    // uselocale changes the calling thread only. The old locale is put back before the new one is
    // freed, since a locale must not be freed while it is in use, and before the check, so that
    // the test's own output is not affected.
    const locale_t previous = ::uselocale(comma);
    const QualityReport r = report({20000, 0.25, 0}, statistics, criteria, config);
    ::uselocale(previous);
    ::freelocale(comma);
    // Row 1 is the sharpness. Number formatting that followed the locale would give "0,250000"
    // here.
    EXPECT_EQ(r.rows.at(1).value, "0.250000");
}

TEST(QualityReport, theWorstRowGivesTheOverallGrade)
{
    struct Case {
        Inputs inputs;
        const char* overall;
    };
    const Config config;
    // 15000 lies between 13200 and 16600 and gives Yellow, 25 saturated objects give Red. The
    // fourth case has two Yellow rows and one Red, and the single Red decides.
    for (const Case& c : {Case{{20000, 0.5, 0}, "Green"}, Case{{15000, 0.5, 0}, "Yellow"},
                          Case{{20000, 0.5, 25}, "Red"}, Case{{15000, 0.155, 25}, "Red"}, Case{{100, 0.5, 0}, "Red"}}) {
        StatisticsResult statistics;
        QualityCriteria criteria;
        EXPECT_EQ(report(c.inputs, statistics, criteria, config).overallFlag, c.overall);
    }

    // The worse flag is found in either position, so the order of the arguments does not matter.
    EXPECT_EQ(worstQualityFlag("Green", "Red"), "Red");
    EXPECT_EQ(worstQualityFlag("Yellow", "Green"), "Yellow");
    EXPECT_EQ(worstQualityFlag("Red", "Yellow"), "Red");
    // A flag outside the three grades does not outrank Green, so an unknown text cannot become the
    // overall result here.
    EXPECT_EQ(worstQualityFlag("Blue", "Green"), "Green");
}

TEST(QualityReport, convertsToTheDataModelsChamberQuality)
{
    StatisticsResult statistics;
    QualityCriteria criteria;
    const Config config;
    // All three rows are carried over, keyed by row name with the pair of flag and value text. The
    // overall flag is Yellow because 15000 droplets and 3 saturated objects are each Yellow, while
    // the sharpness of 0.25 is Green.
    const ChamberQuality quality = report({15000, 0.25, 3}, statistics, criteria, config).toChamberQuality();
    EXPECT_EQ(quality.generalFlag, L"Yellow");
    using Entry = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ(quality.flags, (std::map<std::wstring, Entry>{{L"Nb Analyzable Droplets", {L"Yellow", L"15000"}},
                                                            {L"Image Sharpness", {L"Green", L"0.250000"}},
                                                            {L"Nb Saturated Objects", {L"Yellow", L"3"}}}));
}

TEST(QualityReportDeath, missingQualityValuesEndTheProcess)
{
    StatisticsResult statistics;
    QualityCriteria criteria;
    // The number of saturated objects is left out on purpose. EXPECT_DEATH runs the constructor in
    // a child process and looks for "precondition" in its error output, so the test program itself
    // goes on.
    criteria.set(1, L"qc_focus", 0.5);
    const Config config;
    EXPECT_DEATH(QualityReport(statistics, criteria, config), "precondition");
}
