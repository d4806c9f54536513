/*
 * Checks the shape measures that a Feature derives from its area, perimeter and oriented box.
 */
#include "imageprocessing/Feature.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vostra::LibImageProcessing;

TEST(Feature, shapeMeasures)
{
    Feature square;
    square.area = 99.6;
    square.perimeter = 40.0;
    square.box = OrientedBox{{4u, 7u}, 16.0, 25.0, 0.3};

    EXPECT_EQ(square.roundedArea(), 100u);
    // The rounded area counts here: 4 pi * 100 / 40² is pi / 4.
    EXPECT_DOUBLE_EQ(square.circularity(), M_PI / 4.0);
    EXPECT_DOUBLE_EQ(square.radius(), 10.0);
    EXPECT_DOUBLE_EQ(square.aspectRatio(), 0.64);
    EXPECT_EQ(square.center(), (Vostra::LibUtils::SizePoint{4u, 7u}));

    square.area = 2.5;
    EXPECT_EQ(square.roundedArea(), 3u);
}
