/*
 * Checks the building blocks of the droplet identification one at a time, on small images whose
 * results can be worked out by hand. Kernels are tested by their coefficients, sums and
 * symmetries, and geometry helpers by their limits. Where the library computes a measure in a
 * shortened way, the test holds a slow version that follows the definition and compares the two,
 * for the pattern correlation, the central percentile and the focus measure. The density maps are
 * tested on an artificial hexagonal packing whose density follows from a formula.
 */
#include "liborvid/analysis/steps/dropletidentification/ChannelMeasure.h"
#include "liborvid/analysis/steps/dropletidentification/ClassicKernels.h"
#include "liborvid/analysis/steps/dropletidentification/DensityMaps.h"
#include "liborvid/analysis/steps/dropletidentification/DropletGeometry.h"
#include "liborvid/analysis/steps/dropletidentification/FocusMeasure.h"
#include "liborvid/analysis/steps/dropletidentification/ProfileMeasures.h"

#include "imageprocessing/ImageOperations.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using Vostra::LibImageProcessing::Feature;
using Vostra::LibImageProcessing::Image;
using Vostra::LibUtils::SizePoint;
namespace Steps = Vostra::LibOrvid::Analysis::Steps;

// Each inner vector is one image row, so the pixel at (x, y) is rows[y][x]. There must be at least
// one row, and none may be shorter than the first, which sets the width.
Image fromRows(const std::vector<std::vector<float>>& rows)
{
    cv::Mat mat(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()), CV_32F);
    for (int y = 0; y < mat.rows; ++y) {
        for (int x = 0; x < mat.cols; ++x) {
            mat.at<float>(y, x) = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        }
    }
    return Image(mat);
}

double pixelSum(const Image& image)
{
    return cv::sum(image.mat())[0];
}

TEST(ClassicKernels, DomeIsAParaboloidClearedOutsideItsDisc)
{
    // A pixel at distance r from the centre (3, 3) has the value 1 - r² / 2.5². For (5, 4), r² is
    // 4 + 1 = 5, which gives 1 - 5 / 6.25 = 0.2.
    const Image dome = Steps::domeKernel(2.5);
    ASSERT_EQ(dome.size(), (SizePoint{7, 7}));
    EXPECT_FLOAT_EQ(static_cast<float>(dome.at({3, 3})), 1.0F);
    EXPECT_FLOAT_EQ(static_cast<float>(dome.at({4, 3})), 1.0F - 1.0F / 6.25F);
    EXPECT_FLOAT_EQ(static_cast<float>(dome.at({5, 4})), 1.0F - 5.0F / 6.25F);
    EXPECT_EQ(dome.at({0, 0}), 0.0); // farther than 2.5
    EXPECT_EQ(dome.at({6, 3}), 0.0); // at 3, outside
    // No coefficient may be negative, as the paraboloid would be beyond its disc, and the kernel
    // must equal its mirror image and its transpose.
    for (std::size_t y = 0; y < 7; ++y) {
        for (std::size_t x = 0; x < 7; ++x) {
            EXPECT_GE(dome.at({x, y}), 0.0);
            EXPECT_EQ(dome.at({x, y}), dome.at({6 - x, y}));
            EXPECT_EQ(dome.at({x, y}), dome.at({y, x}));
        }
    }
}

TEST(ClassicKernels, RegularityKernelsSumToZeroAndTheLaplacianIsTheFourNeighbourStencil)
{
    // With the argument 1 the whole weight sits on the diagonals: four times 0.5 against -2 in the
    // middle.
    const Image diagonal = Steps::internalRegularityKernel(1.0);
    const Image expected = fromRows({{0.5F, 0.0F, 0.5F}, {0.0F, -2.0F, 0.0F}, {0.5F, 0.0F, 0.5F}});
    // The largest absolute difference is 0, so all coefficients agree exactly.
    EXPECT_EQ(cv::norm(diagonal.mat(), expected.mat(), cv::NORM_INF), 0.0);
    // A zero sum makes the kernel answer 0 on a flat image, whatever its brightness, and this must
    // hold for each way of sharing the weight among the neighbours.
    for (const double x : {0.0, 0.25, 0.5, 1.0}) {
        EXPECT_NEAR(pixelSum(Steps::internalRegularityKernel(x)), 0.0, 1e-6) << x;
    }
    const Image laplacian = Steps::laplacianKernel();
    EXPECT_EQ(cv::norm(laplacian.mat(), fromRows({{0, -1, 0}, {-1, 4, -1}, {0, -1, 0}}).mat(), cv::NORM_INF), 0.0);
}

TEST(ClassicKernels, LaplacianOfGaussianSumsToZeroAndIsNegativeInTheMiddle)
{
    const Image log = Steps::logKernel(9, 1.7F);
    ASSERT_EQ(log.size(), (SizePoint{9, 9}));
    EXPECT_NEAR(pixelSum(log), 0.0, 1e-6);
    // Fixes the sign: negative in the middle and positive further out, so a bright spot gives a
    // negative response.
    EXPECT_LT(log.at({4, 4}), 0.0);
    EXPECT_GT(log.at({0, 4}), 0.0);
    // (1, 2) and (7, 6) face each other across the centre (4, 4), while (1, 2) and (2, 1) are
    // mirrored on the diagonal.
    EXPECT_FLOAT_EQ(static_cast<float>(log.at({1, 2})), static_cast<float>(log.at({7, 6})));
    EXPECT_FLOAT_EQ(static_cast<float>(log.at({1, 2})), static_cast<float>(log.at({2, 1})));
}

// The defining double sum over all pairs, evaluated literally.
double pairwiseCorrelation(const Image& a, const Image& b)
{
    // The means are taken over all pixels, zeros included, although the sums below leave the zeros
    // out. The deviations therefore need not add up to 0, and the correlation does not vanish.
    const double ma = cv::mean(a.mat())[0];
    const double mb = cv::mean(b.mat())[0];
    std::vector<double> da;
    std::vector<double> db;
    for (std::size_t y = 0; y < a.height(); ++y) {
        for (std::size_t x = 0; x < a.width(); ++x) {
            // Each image drops its own zero pixels, so the two lists may differ in length and are
            // not matched by position.
            if (std::abs(a.at({x, y})) >= 1e-6) {
                da.push_back(a.at({x, y}) - ma);
            }
            if (std::abs(b.at({x, y})) >= 1e-6) {
                db.push_back(b.at({x, y}) - mb);
            }
        }
    }
    double sab = 0.0;
    double saa = 0.0;
    double sbb = 0.0;
    // Every value of one list meets every value of the other, so each square is added once per
    // partner. For da = {1, 2} and db = {3}, sab is 9, saa 5 and sbb 18, and the result is 9 /
    // sqrt(90) = 0.949.
    for (const double i : da) {
        for (const double j : db) {
            sab += i * j;
            saa += i * i;
            sbb += j * j;
        }
    }
    return sab / std::sqrt(saa * sbb);
}

TEST(PatternCorrelation, EqualsTheSumOverAllPixelPairs)
{
    // The fixed seed gives the same patches on each run.
    cv::RNG rng(7);
    const Image dome = Steps::domeKernel(5.0);
    for (int trial = 0; trial < 20; ++trial) {
        cv::Mat patch(11, 11, CV_32F);
        // About one value in six falls below 0 and is set to 0 on the next line.
        rng.fill(patch, cv::RNG::UNIFORM, -0.2, 1.0);
        patch.setTo(0.0F, patch < 0.0F); // some pixels fall out of the pairing
        Image a(patch);
        Steps::clearOutsideDisc(a, 5.0);
        const double expected = pairwiseCorrelation(a, dome);
        const double factorised = Steps::patternCorrelation(a, dome);
        EXPECT_NEAR(factorised, expected, 1e-9);
        EXPECT_GE(factorised, -1.0);
        EXPECT_LE(factorised, 1.0);
    }
}

// Builds the few parts of a feature these tests need. The centre is given and not derived from the
// pixels, so a test may place it anywhere, even outside the image.
Feature objectAt(const SizePoint& centre, const std::vector<SizePoint>& pixels)
{
    Feature object;
    object.pixels = pixels;
    object.box.center = centre;
    object.area = static_cast<double>(pixels.size());
    return object;
}

TEST(CentralPercentile, TakesThePercentileOfThePixelsNearTheCentre)
{
    // Four central pixels 0.1 .. 0.4 and a bright far pixel that lies outside the radius.
    Image image = Image::filled({10, 10}, 0.0);
    image.set({5, 5}, 0.3F);
    image.set({4, 5}, 0.1F);
    image.set({6, 5}, 0.4F);
    image.set({5, 4}, 0.2F);
    image.set({9, 9}, 1.0F);
    // Four pixels lie at distance 0 or 1 from (5, 5) and pass the radius of 1.5; (9, 9) is 5.66
    // away.
    const Feature object = objectAt({5, 5}, {{5, 4}, {4, 5}, {5, 5}, {6, 5}, {9, 9}});
    // The index into the sorted values is the count times the percentile, rounded down: 4 * 0.5 =
    // 2 picks 0.3, and 4 * 0.99 = 3.96 picks index 3, the 0.4. The result is scaled from 0..1 to
    // 0..65535.
    EXPECT_DOUBLE_EQ(Steps::centralPercentile(object, image, 1.5, 0.5), 65535.0 * 0.3F);
    EXPECT_DOUBLE_EQ(Steps::centralPercentile(object, image, 1.5, 0.0), 65535.0 * 0.1F);
    EXPECT_DOUBLE_EQ(Steps::centralPercentile(object, image, 1.5, 0.99), 65535.0 * 0.4F);
}

TEST(CentralPercentile, IsZeroWithoutPixelsInsideTheImage)
{
    const Image image = Image::filled({4, 4}, 0.5);
    // Both pixels lie outside the 4 by 4 image; the next line has an object without any pixels.
    EXPECT_EQ(Steps::centralPercentile(objectAt({5, 5}, {{5, 5}, {6, 5}}), image, 3.0, 0.5), 0.0);
    EXPECT_EQ(Steps::centralPercentile(objectAt({1, 1}, {}), image, 3.0, 0.5), 0.0);
}

namespace {

// The measure as defined, pixel by pixel: the square root of each squared distance against
// the radius, the chosen values sorted.
double percentileByDefinition(const Feature& object, const Image& image, double radius, double percentile)
{
    std::vector<float> values;
    for (const auto& p : object.pixels) {
        // The coordinates are converted before subtracting, so that a pixel left of the centre
        // gives a negative difference.
        const double dx = static_cast<double>(p.x()) - static_cast<double>(object.center().x());
        const double dy = static_cast<double>(p.y()) - static_cast<double>(object.center().y());
        if (p.x() < image.width() && p.y() < image.height() && std::sqrt(dx * dx + dy * dy) <= radius) {
            values.push_back(image.mat().at<float>(static_cast<int>(p.y()), static_cast<int>(p.x())));
        }
    }
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    // The percentile must stay below 1, since 1.0 would index one past the last value.
    return 65535.0 * static_cast<double>(
                         values[static_cast<std::size_t>(std::floor(static_cast<double>(values.size()) * percentile))]);
}

} // namespace

// The squared-distance limit must choose exactly the pixels the square root chooses, also for
// radii just beside the root of an integer (where radius^2 rounds onto that integer), and the
// pixels chosen once must serve images of the same size only.
TEST(CentralPixels, ChooseThePixelsOfTheSquareRootTestAtEveryRadius)
{
    const Image image = [] {
        cv::Mat mat(40, 30, CV_32F);
        cv::RNG(11).fill(mat, cv::RNG::UNIFORM, 0.0, 1.0);
        return Image(mat);
    }();
    std::vector<SizePoint> square;
    // The grid is 35 by 45 on an image of 30 by 40, so the selection has to drop pixels on the
    // right and at the bottom.
    for (std::size_t y = 0; y < 45; ++y) {
        for (std::size_t x = 0; x < 35; ++x) {
            square.emplace_back(x, y); // some beyond the image
        }
    }
    // The odd radii follow from the comparison: 0.0 and -0.0 keep just the centre pixel, -1 and
    // NaN keep none, and 1e300 keeps every pixel in the image although its square overflows to
    // infinity.
    std::vector<double> radii{0.0, -0.0, -1.0, std::nan(""), 1.0, 2.5, 1e300, 7.0};
    // Each number is a sum of two squares, such as 13 = 4 + 9 or 61 = 25 + 36, so there are pixels
    // at exactly that distance. The radius just below the root must leave them out, and the root
    // itself must take them in.
    for (const double n : {2.0, 5.0, 13.0, 50.0, 61.0, 400.0}) {
        const double root = std::sqrt(n);
        radii.insert(radii.end(), {root, std::nextafter(root, 0.0), std::nextafter(root, 100.0)});
    }
    for (const double radius : radii) {
        Steps::CentralPixels central(radius);
        // The middle, the first and the last pixel, and a centre beyond the image.
        for (const SizePoint& centre : {SizePoint{15, 20}, SizePoint{0, 0}, SizePoint{29, 39}, SizePoint{33, 44}}) {
            const Feature object = objectAt(centre, square);
            // One selection serves the three percentiles below, and the same object is used again
            // for the next centre, so nothing of the previous selection may remain.
            central.select(object, image.size());
            for (const double percentile : {0.0, 0.5, 0.9}) {
                EXPECT_EQ(central.percentile(image, percentile),
                          percentileByDefinition(object, image, radius, percentile))
                    << "radius " << radius << " centre " << centre.x() << ", " << centre.y();
            }
        }
    }
}

TEST(FocusMeasure, IsZeroOnAFlatImageAndWeighsEdgesByTheMask)
{
    EXPECT_EQ(Steps::focusMeasure(Image::filled({8, 6}, 0.4)), 0.0);
    // On a black image both sums are 0, and the measure must give 0 and not the result of 0 / 0.
    EXPECT_EQ(Steps::focusMeasure(Image::filled({8, 6}, 0.0)), 0.0);

    // Columns alternating 0.2 and 0.6: every horizontal second difference is 0.8, vertical 0.
    cv::Mat stripes(6, 8, CV_32F);
    for (int x = 0; x < 8; ++x) {
        stripes.col(x).setTo(x % 2 == 0 ? 0.2F : 0.6F);
    }
    // The measure divides the summed edges by the summed image: 0.8 against a mean brightness of
    // 0.4 gives 2.
    EXPECT_NEAR(Steps::focusMeasure(Image(stripes)), 0.8 / 0.4, 1e-6);

    cv::Mat mask = cv::Mat::zeros(6, 8, CV_32F);
    // Column 2 is a dark one at 0.2 with the same edge strength of 0.8, so the masked ratio rises
    // to 4.
    mask.col(2).setTo(1.0F);
    EXPECT_NEAR(Steps::focusMeasure(Image(stripes), Image(mask)), 0.8 / 0.2, 1e-6);
}

namespace {

// The measure as whole-image operations: the edge image |h| + |v| and the image, each times
// the mask, summed. The one-pass measure must give exactly this double, bit for bit.
double focusOfWholeImages(const Image& image, const std::optional<Image>& mask)
{
    using namespace Vostra::LibImageProcessing;
    const Image kernel(cv::Mat((cv::Mat_<float>(1, 3) << -1.0F, 2.0F, -1.0F)));
    // The row kernel gives the horizontal second difference and its transpose the vertical one.
    // Absolute values are taken before adding, so that the two cannot cancel each other.
    const Image edges = add(absolute(filter2D(image, kernel)), absolute(filter2D(image, transpose(kernel))));
    return mask ? sumRatio(multiply(edges, *mask), multiply(image, *mask)) : sumRatio(edges, image);
}

} // namespace

TEST(FocusMeasure, GivesExactlyTheSumsOfTheWholeImageOperations)
{
    cv::RNG random(5);
    // The first three sizes have a side shorter than the three-pixel kernel, so their results hang
    // on how the border is extended; the larger ones have a real interior.
    for (const auto& size : {cv::Size(1, 1), cv::Size(2, 5), cv::Size(3, 2), cv::Size(64, 47), cv::Size(513, 301)}) {
        cv::Mat image(size, CV_32F);
        random.fill(image, cv::RNG::UNIFORM, 0.0, 1.0);
        cv::Mat binary(size, CV_32F);
        random.fill(binary, cv::RNG::UNIFORM, 0.0, 2.0);
        // The comparison yields 255 where it holds, so dividing by 255 leaves a mask of 0 and 1,
        // which is still 8-bit and becomes float on the next line.
        binary = cv::Mat(binary >= 1.0F) / 255;
        binary.convertTo(binary, CV_32F);
        cv::Mat weights(size, CV_32F);
        random.fill(weights, cv::RNG::UNIFORM, 0.0, 1.0);
        // No mask, a mask of 0 and 1, and one with fractional weights, which tells a true
        // multiplication from a mere selection of pixels.
        for (const std::optional<Image>& mask :
             {std::optional<Image>(), std::optional<Image>(Image(binary)), std::optional<Image>(Image(weights))}) {
            const double expected = focusOfWholeImages(Image(image), mask);
            EXPECT_EQ(Steps::focusMeasure(Image(image), mask), expected) << size.width << " x " << size.height;
        }
    }
}

TEST(DropletGeometry, MarginsAreExclusive)
{
    const SizePoint size{100, 60};
    // A coordinate must be greater than the margin and less than the size minus the margin. With
    // width 100 and margin 19, x may run from 20 to 80; with height 60, y may run from 20 to 40.
    EXPECT_TRUE(Steps::isInsideWithMargin({20, 20}, size, 19));
    EXPECT_FALSE(Steps::isInsideWithMargin({19, 30}, size, 19));
    EXPECT_TRUE(Steps::isInsideWithMargin({80, 40}, size, 19));
    EXPECT_FALSE(Steps::isInsideWithMargin({81, 30}, size, 19));
    EXPECT_FALSE(Steps::isInsideWithMargin({50, 41}, size, 19));
    // Even with margin 0 the outermost pixels are not inside, so a 1 by 1 image has no inside at
    // all.
    EXPECT_TRUE(Steps::isInsideWithMargin({0, 0}, {1, 1}, 0) == false);
}

TEST(DropletGeometry, CropToSizeKeepsTheTopLeftPartAndNeverGrows)
{
    Image image = Image::filled({10, 8}, 0.0);
    image.set({6, 4}, 1.0F);
    // Width and height are limited separately: 10 is cut to 7, while 8 stays although 20 is asked
    // for. The second call cuts only the height.
    Steps::cropToSize(image, {7, 20});
    EXPECT_EQ(image.size(), (SizePoint{7, 8}));
    EXPECT_EQ(image.at({6, 4}), 1.0);
    Steps::cropToSize(image, {9, 5});
    EXPECT_EQ(image.size(), (SizePoint{7, 5}));
    EXPECT_EQ(image.at({6, 4}), 1.0);
}

TEST(DropletGeometry, DiscOffsetsListTheDiscColumnByColumnWithoutNegativeCoordinates)
{
    // The order matters, as the vectors are compared element by element: x rises first, and y
    // rises within each x.
    EXPECT_EQ(Steps::discOffsets({5, 5}, 1.0), (std::vector<SizePoint>{{4, 5}, {5, 4}, {5, 5}, {5, 6}, {6, 5}}));
    // Around (0, 0) the disc would have nine pixels, but only the four without a negative
    // coordinate are listed.
    EXPECT_EQ(Steps::discOffsets({0, 0}, 1.5), (std::vector<SizePoint>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    // 6.16² is 37.9, so (6, 1) with 37 still belongs to the disc; the centre is far enough from 0
    // that nothing is cut off.
    EXPECT_EQ(Steps::discOffsets({10, 10}, 6.16).size(), 121U);
}

// Centres of a hexagonal packing of spacing d over a chamber, leaving an empty border.
Image hexagonalCentres(const SizePoint& chamber, double d, double border)
{
    Image centres = Steps::emptyCentreMap(chamber);
    // Rows of a hexagonal packing lie d * 0.866 apart, and every second row is shifted by d / 2,
    // which puts all six neighbours at the distance d.
    const double rowPitch = d * std::sqrt(3.0) / 2.0;
    int row = 0;
    for (double y = border; y < static_cast<double>(chamber.y()) - border; y += rowPitch, ++row) {
        for (double x = border + (row % 2) * d / 2.0; x < static_cast<double>(chamber.x()) - border; x += d) {
            Steps::markCentre(centres, {static_cast<std::size_t>(x), static_cast<std::size_t>(y)}, 1.0F);
        }
    }
    return centres;
}

// The sum of a Gaussian over a centre and six shells of neighbours. Shell k lies at k * d, holds 6
// * 2^(k-1) droplets and has the weight exp(-k² / 8), which means a sigma of 2 d.
double shellSum()
{
    return 1.0 + 6.0 * std::exp(-1.0 / 8.0) + 12.0 * std::exp(-0.5) + 24.0 * std::exp(-9.0 / 8.0) +
           48.0 * std::exp(-2.0) + 96.0 * std::exp(-25.0 / 8.0) + 192.0 * std::exp(-4.5);
}

TEST(DensityMaps, AFullHexagonalPackingHasAUniformDensityThatFallsOutsideIt)
{
    constexpr double pi = 3.14159265358979323846;
    // About 18.7 pixels between neighbouring centres.
    const double d = 126.0 / 6.75;
    const SizePoint chamber{600, 500};
    const Image centres = hexagonalCentres(chamber, d, 100.0);
    // The centre map is five times smaller than the chamber in each direction, while both
    // densities come back at full size.
    EXPECT_EQ(centres.size(), (SizePoint{120, 100}));
    const Image wide = Steps::wideDensity(centres, d);
    const Image local = Steps::localDensity(centres, d);
    EXPECT_EQ(wide.size(), (SizePoint{600, 500}));
    EXPECT_EQ(local.size(), (SizePoint{600, 500}));
    // The fixed shell counts outnumber the neighbours of a real packing: a full array
    // reads (2 / sqrt 3) / (shell sum / 8 pi) = 0.85 rather than 1.
    const double fullArray = 2.0 / std::sqrt(3.0) * 8.0 * pi / shellSum();
    EXPECT_NEAR(wide.at({300, 250}), fullArray, 0.03);
    // This point is 100 pixels inside the packing's corner, about 2.7 sigma, so the empty border
    // hardly lowers it.
    EXPECT_NEAR(wide.at({200, 200}), fullArray, 0.03);
    // The local density peaks at about 1 on each centre and is near 0 between them.
    double peak = 0.0;
    // The window of 20 by 20 pixels is larger than the spacing of 18.7 and the row pitch of 16.2,
    // so it holds at least one centre wherever the packing falls.
    for (std::size_t y = 240; y < 260; ++y) {
        for (std::size_t x = 290; x < 310; ++x) {
            peak = std::max(peak, local.at({x, y}));
        }
    }
    EXPECT_NEAR(peak, 1.0, 0.35);
    // Around the packing the wide density falls.
    EXPECT_LT(wide.at({10, 10}), 0.05);
    // On the packing's left edge about half of the neighbours are missing, so the density is near
    // half of the full value.
    EXPECT_LT(wide.at({100, 250}), 0.6 * fullArray);
}

TEST(DensityMaps, NormalisationsCountTheNeighbourShells)
{
    constexpr double pi = 3.14159265358979323846;
    // Multiplying by 2 pi sigma² leaves the bare neighbour sum. The local one counts six
    // neighbours at 3 sigma, with exp(-4.5) each; the wide one, with sigma 2 and thus the factor
    // 4, counts all the shells of shellSum().
    EXPECT_NEAR(Steps::localDensityNormalisation(1.0) * 2.0 * pi, 1.0 + 6.0 * std::exp(-4.5), 1e-12);
    EXPECT_NEAR(Steps::wideDensityNormalisation(2.0) * 2.0 * pi * 4.0, shellSum(), 1e-12);
}

} // namespace
