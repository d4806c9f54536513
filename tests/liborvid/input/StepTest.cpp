/*
 * Runs one Step from logBegin to logEnd with a string stream as its log and compares the text.
 */
#include "liborvid/analysis/steps/Step.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using Vostra::LibOrvid::Analysis::Steps::Step;

TEST(Step, writesATimedLogSection)
{
    std::wostringstream log;
    Step step(5, L"Positive droplet classification", log);
    EXPECT_EQ(step.startTime.time_since_epoch().count(), 0);

    step.logBegin();
    const std::wstring line(62, L'-');
    EXPECT_EQ(log.str(), line + L"\nSTEP 5 - Positive droplet classification\n");

    log.str(L"");
    // Moves the start back instead of waiting; the pattern accepts 1.5 up to just below 1.51
    // seconds.
    step.startTime -= std::chrono::milliseconds(1500);
    step.logEnd();
    const std::wstring written = log.str();
    EXPECT_TRUE(std::regex_match(written, std::wregex(L"Elapsed time is 1\\.5(0[0-9]*)? seconds\\.\n-{62}\n")))
        << std::string(written.begin(), written.end());
}
