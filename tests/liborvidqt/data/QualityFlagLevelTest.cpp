#include "liborvidqt/data/QualityFlagLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Vostra::LibOrvidQt::Data::qualityFlagLevel;

TEST(QualityFlagLevel, TheThreeFlagsGiveTheirLevelsAndAnyOtherTextGivesError)
{
    const std::vector<std::pair<std::wstring, std::wstring>> cases{
        {L"Green", L"High"}, {L"Yellow", L"Medium"}, {L"Red", L"Low"},
        {L"green", L"error"}, {L"RED", L"error"}, {L"Green ", L"error"}, {L"", L"error"}, {L"High", L"error"}};
    for (const auto& [flag, level] : cases) {
        EXPECT_EQ(qualityFlagLevel(flag), level) << std::string(flag.begin(), flag.end());
    }
}

} // namespace
