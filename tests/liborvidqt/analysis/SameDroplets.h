#pragma once
// Whether two droplet lists hold the same droplets, every field compared bit for bit.

#include "liborvid/analysis/Droplet.h"

#include <gtest/gtest.h>

#include <cstddef>

inline ::testing::AssertionResult sameDroplets(const Vostra::LibOrvid::Analysis::DropletContainer_t& actual,
                                               const Vostra::LibOrvid::Analysis::DropletContainer_t& expected)
{
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << actual.size() << " droplets instead of " << expected.size();
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const auto& a = actual[i];
        const auto& e = expected[i];
        const bool same = a.pixels == e.pixels && a.box.center == e.box.center && a.box.width == e.box.width &&
                          a.box.length == e.box.length && a.box.angle == e.box.angle && a.perimeter == e.perimeter &&
                          a.area == e.area && a.status == e.status && a.fluorescence == e.fluorescence &&
                          a.classes == e.classes;
        if (!same) {
            return ::testing::AssertionFailure() << "droplet " << i << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}
