#include "libutils/Contract.h"
#include "libutils/Point.h"
#include "libutils/Polygon.h"
#include "libutils/Rounding.h"
#include "libutils/VostraVersion.h"

#include <gsl/narrow>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

using namespace Vostra::LibUtils;
using V = Polygon::Vertex;

TEST(RoundToSize, halvesAwayFromZero)
{
    EXPECT_EQ(roundToSize(0.0), 0u);
    EXPECT_EQ(roundToSize(0.5), 1u);
    EXPECT_EQ(roundToSize(1.49), 1u);
    EXPECT_EQ(roundToSize(2.5), 3u);
    EXPECT_EQ(roundToSize(-0.4), 0u);
}

// A value that does not fit is refused with the narrowing error, so that a value dragged or
// typed on a screen cannot end the program.
TEST(RoundToSize, refusesWhatDoesNotFitWithTheNarrowingError)
{
    const double twoTo64 = 18446744073709551616.0;
    for (const double value : {-0.6, -1.0, std::nan(""), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), twoTo64, 1e30}) {
        EXPECT_THROW(roundToSize(value), gsl::narrowing_error) << value;
    }
    // The largest double below 2^64 is whole and fits.
    const double largest = std::nextafter(twoTo64, 0.0);
    EXPECT_EQ(roundToSize(largest), static_cast<std::size_t>(largest));
}

TEST(NarrowToSize, takesWholeValuesOnlyAndDoesNotRound)
{
    EXPECT_EQ(narrowToSize(2.0), 2u);
    EXPECT_EQ(narrowToSize(0.0), 0u);
    EXPECT_EQ(narrowToSize(-0.0), 0u);
    EXPECT_EQ(narrowToSize(4294967296.0), std::size_t{1} << 32);
    for (const double value : {2.5, 0.5, -1.0, -0.4, std::nan(""), std::numeric_limits<double>::infinity(),
                               18446744073709551616.0}) {
        EXPECT_THROW(narrowToSize(value), gsl::narrowing_error) << value;
    }
}

TEST(NarrowDeath, lossyConversionEndsTheProcess)
{
    EXPECT_EQ(narrow<int>(42L), 42);
    EXPECT_EQ(narrow<std::size_t>(3.0), 3u);
    EXPECT_DEATH(narrow<std::uint8_t>(300), "narrow");
    EXPECT_DEATH(narrow<std::size_t>(-1), "narrow");
    EXPECT_DEATH(narrow<int>(2.5), "narrow");
}

// Values beyond the target's range are refused before they are cast (such a cast is
// undefined and may yield anything, even a value that seems to survive the round trip).
TEST(NarrowDeath, outOfRangeValuesAreRefusedBeforeTheCast)
{
    const double twoTo63 = 9223372036854775808.0;
    const double twoTo64 = 18446744073709551616.0;
    EXPECT_DEATH(narrow<int>(1e300), "narrow: value out of range");
    EXPECT_DEATH(narrow<int>(-1e300), "narrow: value out of range");
    EXPECT_DEATH(narrow<std::int64_t>(twoTo63), "narrow: value out of range");
    EXPECT_DEATH(narrow<std::uint64_t>(twoTo64), "narrow: value out of range");
    EXPECT_DEATH(narrow<std::size_t>(-0.5), "narrow: value out of range");
    EXPECT_DEATH(narrow<std::int32_t>(std::nan("")), "narrow: value out of range");
    EXPECT_DEATH(narrow<float>(1e300), "narrow: value out of range");
    EXPECT_DEATH(narrow<std::uint8_t>(-1), "narrow: value out of range");
    EXPECT_DEATH(narrow<std::int32_t>(std::uint64_t{1} << 31), "narrow: value out of range");
    // The largest 64-bit integer rounds up to 2^64 as a float: the way back is out of range.
    EXPECT_DEATH(narrow<float>(std::numeric_limits<std::uint64_t>::max()), "narrow: lossy conversion");
    EXPECT_DEATH(narrow<float>(std::nan("")), "narrow: lossy conversion");
}

TEST(Narrow, valuesAtTheEdgesOfTheRangeConvert)
{
    EXPECT_EQ(narrow<std::int64_t>(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(narrow<std::int64_t>(9223372036854774784.0), 9223372036854774784);
    EXPECT_EQ(narrow<std::uint64_t>(18446744073709549568.0), 18446744073709549568u);
    EXPECT_EQ(narrow<std::int32_t>(-2147483648.0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(narrow<std::uint8_t>(255.0), 255);
    EXPECT_EQ(narrow<std::uint8_t>(-0.0), 0);
    EXPECT_EQ(narrow<std::int32_t>(std::uint64_t{2147483647}), 2147483647);
    EXPECT_EQ(narrow<float>(0.5), 0.5f);
    EXPECT_EQ(narrow<float>(std::numeric_limits<double>::infinity()), std::numeric_limits<float>::infinity());
    EXPECT_EQ(narrow<double>(std::uint64_t{1} << 63), 9223372036854775808.0);
}

TEST(Point, scalesWithRoundingHalvesAwayFromZero)
{
    const SizePoint p{3u, 5u};
    EXPECT_EQ(p * 0.5, (SizePoint{2u, 3u}));
    EXPECT_EQ(p / 2.0, (SizePoint{2u, 3u}));
    EXPECT_EQ(p * 2.0, (SizePoint{6u, 10u}));
    EXPECT_EQ(p.x(), 3u);
    EXPECT_EQ(p.y(), 5u);
}

TEST(Polygon, triangleIsClosedAndClockwise)
{
    // Counter-clockwise in a y-up frame: (0,0) -> (10,0) -> (0,10).
    const Polygon triangle({V{0, 0}, V{10, 0}, V{0, 10}});
    const std::vector<V> expected{V{0, 0}, V{0, 10}, V{10, 0}, V{0, 0}};
    EXPECT_EQ(triangle.vertices(), expected);

    const Polygon clockwise({V{0, 0}, V{0, 10}, V{10, 0}});
    EXPECT_EQ(clockwise.vertices(), expected);
}

TEST(Polygon, containsOnlyStrictlyInsidePoints)
{
    const Polygon square({V{0, 0}, V{0, 10}, V{10, 10}, V{10, 0}});
    struct Case {
        V point;
        bool inside;
    };
    const Case cases[] = {
        {V{5, 5}, true},   {V{1, 1}, true},  {V{9, 9}, true},   {V{0, 5}, false}, {V{10, 5}, false},
        {V{5, 0}, false},  {V{0, 0}, false}, {V{11, 5}, false}, {V{5, 10}, false}, {V{-1, -1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(square.contains(c.point), c.inside) << c.point.x() << "," << c.point.y();
    }
}

TEST(Polygon, aRingAcrossTheWholeCoordinateRangeContainsItsInsideOnly)
{
    // Read from a damaged file: the differences of its coordinates do not fit 32 bits.
    constexpr std::int32_t low = std::numeric_limits<std::int32_t>::min() + 1;
    constexpr std::int32_t high = std::numeric_limits<std::int32_t>::max();
    const Polygon wide({V{low, low}, V{low, high}, V{high, high}, V{high, low}});
    const Polygon sliver({V{low, low}, V{high, high}, V{high, high - 1}});
    struct Case {
        const Polygon& polygon;
        V point;
        bool inside;
    };
    const Case cases[] = {
        {wide, V{0, 0}, true},           {wide, V{high - 1, low + 1}, true}, {wide, V{low, 0}, false},
        {wide, V{0, high}, false},       {sliver, V{0, 0}, false},          {sliver, V{1000, 999}, false},
        {sliver, V{high - 1, high - 1}, false}, {sliver, V{high - 1, high - 2}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.polygon.contains(c.point), c.inside) << c.point.x() << "," << c.point.y();
    }
}

TEST(Polygon, degenerateShapesContainNothing)
{
    const Polygon twoVertices({V{0, 0}, V{10, 10}});
    EXPECT_EQ(twoVertices.vertices().size(), 2u);
    EXPECT_FALSE(twoVertices.contains(V{5, 5}));

    const Polygon line({V{0, 0}, V{5, 5}, V{10, 10}});
    EXPECT_FALSE(line.contains(V{5, 5}));
    EXPECT_FALSE(line.contains(V{3, 4}));

    const Polygon closedTriangle({V{0, 0}, V{0, 10}, V{10, 0}, V{0, 0}});
    EXPECT_EQ(closedTriangle.vertices().size(), 4u);
    EXPECT_TRUE(closedTriangle.contains(V{2, 2}));
    EXPECT_FALSE(closedTriangle.contains(V{5, 5})); // on the hypotenuse
    EXPECT_FALSE(closedTriangle.contains(V{8, 8}));
}

TEST(Polygon, copyIsDeep)
{
    Polygon original({V{0, 0}, V{0, 10}, V{10, 10}, V{10, 0}});
    const Polygon copy(original);
    original = Polygon({V{100, 100}, V{100, 110}, V{110, 110}});
    EXPECT_TRUE(copy.contains(V{5, 5}));
    EXPECT_FALSE(original.contains(V{5, 5}));
}

TEST(VostraVersion, parsesAndPrints)
{
    struct Case {
        const char* text;
        bool valid;
        const wchar_t* printed;
    };
    const Case cases[] = {
        {"1.0.264.3", true, L"1.0.264.3"},
        {"01.002.0.0", true, L"1.2.0.0"},
        {"4294967295.0.0.1", true, L"4294967295.0.0.1"},
        {"1.0.264", false, nullptr},
        {"1.0.264.3 ", false, nullptr},
        {" 1.0.264.3", false, nullptr},
        {"v1.0.264.3", false, nullptr},
        {"1.0.-1.3", false, nullptr},
        {"4294967296.0.0.1", false, nullptr},
        {"99999999999999999999999.0.0.1", false, nullptr},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        const auto parsed = VostraVersion::fromString(c.text);
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(parsed->toWString(), c.printed);
        } else {
            EXPECT_EQ(parsed.error(), L"Expected version format is: generation.major.minor.state");
        }
    }
}

TEST(VostraVersion, textForms)
{
    const VostraVersion version(1, 2, 3, 4);
    EXPECT_EQ(version.toString(), "1.2.3.4");
    std::wostringstream stream;
    stream << VostraVersion(1, 0, 264, 3);
    EXPECT_EQ(stream.str(), L"1.0.264.3");
}
