#include "liborvidqt/data/Channels.h"

#include "libutils/RuntimeError.h"

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibOrvidQt;

TEST(ChannelTable, NamesAndColoursOfTheSixChannels)
{
    const std::vector<std::pair<std::wstring, std::wstring>> expected{
        {L"Blue", L"#FF2f39c0"}, {L"Teal", L"#FF1ca3a8"}, {L"Green", L"#FF188818"},
        {L"Yellow", L"#FFf0e23a"}, {L"Red", L"#FFc12a22"}, {L"Infra-Red", L"#FF68092f"}};
    ASSERT_EQ(channelColorNames().size(), 6U);
    ASSERT_EQ(channelColorIds().size(), 6U);
    for (std::size_t channel = 0; channel < expected.size(); ++channel) {
        EXPECT_EQ(channelColorNames().at(channel), expected[channel].first) << channel;
        EXPECT_EQ(channelColorIds().at(channel), expected[channel].second) << channel;
    }
}

TEST(SampleTypeCodes, CodesMapToTheirIndexes)
{
    EXPECT_EQ(sampleTypeFromString(L"U"), 0);
    EXPECT_EQ(sampleTypeFromString(L"N"), 1);
    EXPECT_EQ(sampleTypeFromString(L"P"), 2);
    EXPECT_EQ(sampleTypeFromString(L"S"), 3);
    EXPECT_EQ(sampleTypeCode(2), L"P");
}

TEST(SampleTypeCodes, AnyOtherTextIsRefusedByName)
{
    for (const std::wstring text : {L"s", L"", L"U "}) {
        try {
            sampleTypeFromString(text);
            ADD_FAILURE() << "accepted \"" << std::string(text.begin(), text.end()) << "\"";
        } catch (const Vostra::LibUtils::RuntimeError& error) {
            EXPECT_EQ(error.wideMessage(), L"Invalid Type string: " + text);
        }
    }
}

TEST(SampleTypeCodes, TemporaryFileSuffix)
{
    EXPECT_EQ(temporaryFileSuffix(), QStringLiteral(".bak"));
}

} // namespace
