#include "liborvidqt/zoning/ZoneTexts.h"

#include <gsl/narrow>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Vostra::LibOrvidQt::Zoning;

TEST(ZoneTexts, VerticesRoundHalvesAwayFromZero)
{
    const struct {
        QPointF point;
        const wchar_t* text;
    } cases[] = {
        {{12.5, -3.2}, L"13;-3"},
        {{-0.5, 0.5}, L"-1;1"},
        {{2.4999, -2.5}, L"2;-3"},
        {{0.0, -0.4}, L"0;0"},
        {{2147483647.0, -2147483648.0}, L"2147483647;-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pointToText(c.point), c.text);
    }
}

TEST(ZoneTexts, CoordinatesBeyondIntAreNarrowingErrors)
{
    EXPECT_THROW(pointToText({2147483647.5, 0}), gsl::narrowing_error);
    EXPECT_THROW(pointToText({0, -3e9}), gsl::narrowing_error);
    EXPECT_THROW(pointToText({0, std::nan("")}), gsl::narrowing_error);
}

TEST(ZoneTexts, PolygonTextJoinsItsVertices)
{
    EXPECT_EQ(polygonToText({{1, 2}, {3, 4}}), L"(1;2); (3;4)");
    EXPECT_EQ(polygonToText({{1.6, 2}}), L"(2;2)");
    EXPECT_EQ(polygonToText({}), L"");
}

TEST(ZoneTexts, BoundsAreRoundedAsVerticesAre)
{
    EXPECT_EQ(boundsToText(1200.5, 65535.0), L"1201;65535");
    EXPECT_EQ(boundsToText(0.0, 799.4), L"0;799");
}

} // namespace
