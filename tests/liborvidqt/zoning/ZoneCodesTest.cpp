#include "liborvidqt/zoning/ZoneCodes.h"

#include <gsl/narrow>
#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibOrvidQt::Zoning;

TEST(ZoneCodes, CodeAndClassesOfTheSameCombination)
{
    // Channels 0, 2, 4: bit 0 is channel 0, bit 1 channel 2, bit 2 channel 4.
    const std::vector<std::size_t> channels{0, 2, 4};
    const struct {
        std::size_t code;
        ChannelClasses classes;
    } cases[] = {
        {0, {{0, 0}, {2, 0}, {4, 0}}},
        {1, {{0, 2}, {2, 0}, {4, 0}}},
        {2, {{0, 0}, {2, 2}, {4, 0}}},
        {5, {{0, 2}, {2, 0}, {4, 2}}},
        {7, {{0, 2}, {2, 2}, {4, 2}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zoneCodeOf(c.classes), c.code);
        EXPECT_EQ(classesOfZoneCode(c.code, channels), c.classes) << c.code;
    }
}

TEST(ZoneCodes, OnlyClassTwoCountsAsPositive)
{
    EXPECT_EQ(zoneCodeOf({{1, 1}, {3, 2}, {5, 3}}), 2U);
    EXPECT_EQ(zoneCodeOf({}), 0U);
    EXPECT_TRUE(classesOfZoneCode(3, {}).empty());
}

TEST(ZoneCodes, PowersBeyondSixtyFourBitsAreNarrowingErrors)
{
    EXPECT_EQ(powerOfTwo(63), std::size_t{1} << 63U);
    EXPECT_THROW(powerOfTwo(64), gsl::narrowing_error);

    ChannelClasses classes;
    for (std::size_t channel = 0; channel < 65; ++channel) {
        classes[channel] = negativeClass;
    }
    EXPECT_EQ(zoneCodeOf(classes), 0U) << "negative channels add no power";
    classes[64] = positiveClass;
    EXPECT_THROW(zoneCodeOf(classes), gsl::narrowing_error);
}

} // namespace
