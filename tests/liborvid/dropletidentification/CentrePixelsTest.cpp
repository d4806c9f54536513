#include "liborvid/analysis/steps/dropletidentification/CentrePixels.h"

#include "SyntheticDroplets.h"

#include "imageprocessing/Image.h"
#include "liborvid/analysis/chipmasks/MaskDrawing.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cstddef>
#include <vector>

namespace {

using DropletTesting::discPixels;
using DropletTesting::featureOf;
using Vostra::LibImageProcessing::Image;
using Vostra::LibOrvid::Analysis::Droplet;
using Vostra::LibOrvid::Analysis::DropletContainer_t;
using Vostra::LibUtils::SizePoint;
namespace Steps = Vostra::LibOrvid::Analysis::Steps;
namespace Masks = Vostra::LibOrvid::Analysis::Masks;

Droplet dropletOf(std::vector<SizePoint> pixels, const SizePoint& centre)
{
    Droplet droplet;
    static_cast<Vostra::LibImageProcessing::Feature&>(droplet) = featureOf(std::move(pixels), 1.0, 1.0);
    droplet.box.center = centre;
    return droplet;
}

// Discs that overlap one another, reach beyond the map, share centres or have their centre
// in another droplet or in none; half of them are painted, in list order. Up to `most`
// droplets: beyond a few hundred they are looked at in several runs.
struct Scene {
    SizePoint size{60, 40};
    DropletContainer_t droplets;
    std::vector<bool> painted;
    std::vector<double> values;

    explicit Scene(unsigned seed, int most = 40)
    {
        cv::RNG rng(seed);
        const int count = rng.uniform(1, most);
        for (int i = 0; i < count; ++i) {
            const SizePoint centre(rng.uniform(0, 60), rng.uniform(0, 40));
            const SizePoint discCentre = rng.uniform(0, 4) == 0 ? SizePoint(rng.uniform(0, 70), rng.uniform(0, 50))
                                                                : centre;
            droplets.push_back(dropletOf(discPixels(discCentre, rng.uniform(0.0, 9.0)), centre));
            painted.push_back(rng.uniform(0, 2) == 0);
            // Doubles that a float cannot hold exactly.
            values.push_back(rng.uniform(-3.0, 3.0) / 7.0);
        }
    }
};

TEST(CentrePixels, GiveThePaintedImageAtEveryCentre)
{
    for (unsigned seed = 1; seed <= 210; ++seed) {
        const Scene scene(seed, seed <= 200 ? 40 : 3000);
        Image image = Image::filled(scene.size, 0.0);
        const Steps::CentrePixels centres(scene.droplets, scene.size);
        Steps::CentrePixels::PaintedMap map = centres.emptyMap();
        for (std::size_t i = 0; i < scene.droplets.size(); ++i) {
            if (scene.painted[i]) {
                Masks::setPixels(image, scene.droplets[i].pixels, static_cast<float>(scene.values[i]));
                centres.paint(map, i, scene.values[i]);
            }
        }
        const Steps::CentreValues values = centres.atCentres(map);
        ASSERT_EQ(values.size(), scene.droplets.size());
        for (std::size_t i = 0; i < scene.droplets.size(); ++i) {
            EXPECT_EQ(values[i], image.at(scene.droplets[i].center())) << "seed " << seed << ", droplet " << i;
        }
    }
}

TEST(CentrePixels, ValuesAtCentresReadOnlyTheChosenDroplets)
{
    cv::Mat mat(4, 5, CV_32F);
    for (int k = 0; k < 20; ++k) {
        mat.at<float>(k / 5, k % 5) = 0.25F * static_cast<float>(k);
    }
    const DropletContainer_t droplets = {dropletOf({}, {1, 2}), dropletOf({}, {4, 3}), dropletOf({}, {0, 0})};
    const Steps::CentreValues values =
        Steps::valuesAtCentres(Image(mat), droplets, [](const Droplet& d) { return d.center().x() > 0; });
    EXPECT_EQ(values, (Steps::CentreValues{2.75F, 4.75F, 0.0F}));
}

} // namespace
