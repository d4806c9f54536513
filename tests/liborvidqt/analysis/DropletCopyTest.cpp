#include "SameDroplets.h"

#include "liborvidqt/analysis/DropletCopy.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

using namespace Vostra;
using LibOrvid::Analysis::Droplet;
using LibOrvid::Analysis::DropletContainer_t;

namespace {

// Droplet i has a pixel list of pixelCounts[i] points and fields of its own.
DropletContainer_t dropletsWith(const std::vector<std::size_t>& pixelCounts)
{
    DropletContainer_t droplets;
    for (std::size_t i = 0; i < pixelCounts.size(); ++i) {
        Droplet droplet;
        for (std::size_t p = 0; p < pixelCounts[i]; ++p) {
            droplet.pixels.push_back({p % 1000 + i, p / 1000});
        }
        droplet.box = {{i, 2 * i}, 1.5 + static_cast<double>(i), 3.25, 0.125 * static_cast<double>(i)};
        droplet.perimeter = 10.0 + static_cast<double>(i);
        droplet.area = static_cast<double>(pixelCounts[i]);
        droplet.status = static_cast<std::int32_t>(i % 18);
        droplet.fluorescence = {{0, 100.5 + static_cast<double>(i)}, {2, 7.0}};
        droplet.classes = {{0, i % 2 == 0 ? LibOrvid::Class::Positive : LibOrvid::Class::Negative}};
        droplets.push_back(std::move(droplet));
    }
    return droplets;
}

} // namespace

TEST(DropletCopy, givesTheDropletsAndCapacitiesOfTheCopyConstructor)
{
    // 4 MiB of 16-byte points: the smallest pixel list placed on memory of its own.
    constexpr std::size_t large = (std::size_t{4} << 20) / sizeof(LibUtils::SizePoint);
    std::vector<std::size_t> many(513, 3);
    many[0] = 0;
    many[255] = large;
    many[256] = 1;
    many[512] = large + 1;
    const std::vector<std::vector<std::size_t>> cases = {
        {}, {0}, {1}, {large - 1}, {large}, {0, large + 1000, 5, large}, many,
    };
    for (const auto& pixelCounts : cases) {
        const DropletContainer_t droplets = dropletsWith(pixelCounts);
        const DropletContainer_t copy = LibOrvidQt::copyDroplets(droplets);
        EXPECT_TRUE(sameDroplets(copy, droplets)) << pixelCounts.size() << " droplets";
        const DropletContainer_t constructed(droplets);
        for (std::size_t i = 0; i < copy.size(); ++i) {
            EXPECT_EQ(copy[i].pixels.capacity(), constructed[i].pixels.capacity()) << "droplet " << i;
            if (!copy[i].pixels.empty()) {
                EXPECT_NE(copy[i].pixels.data(), droplets[i].pixels.data()) << "droplet " << i;
            }
        }
    }
}
