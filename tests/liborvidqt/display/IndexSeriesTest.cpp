#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/display/FluorescenceHistogram.h"
#include "liborvidqt/display/IndexSeries.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <stdexcept>

namespace {

using namespace Vostra;
using namespace Vostra::LibOrvidQt;
using Data::ExperimentDataSet;

// Chambers of the given droplet counts over channels 0 and 1.
std::unique_ptr<ExperimentDataSet> twoChannelDataSet(const std::vector<std::size_t>& counts)
{
    return TestSupport::dataSetWithDropletCounts({0, 1}, counts);
}

QVector<QPointF> allPoints(const DotSeries& series)
{
    QVector<QPointF> all;
    for (const auto& part : series) {
        all += part;
    }
    return all;
}

TEST(IndexSeries, ShuffledIndexesAreAReproduciblePermutationAndOtherOrdersAreNatural)
{
    for (const std::size_t count : {0u, 1u, 7u, 500u}) {
        auto shuffled = dropletIndexes(10, count, Shuffled);
        EXPECT_EQ(shuffled, dropletIndexes(10, count, Shuffled)) << "the same on every redraw";
        std::vector<int> natural(count);
        std::iota(natural.begin(), natural.end(), 10);
        EXPECT_EQ(dropletIndexes(10, count, Spatial), natural);
        EXPECT_EQ(dropletIndexes(10, count, -1), natural) << "an unknown mode draws as Spatial";
        if (count == 500) {
            EXPECT_NE(shuffled, natural);
        }
        std::sort(shuffled.begin(), shuffled.end());
        EXPECT_EQ(shuffled, natural) << "a permutation of the chamber's range";
    }
}

TEST(IndexSeries, PointsCarryTheChannelValueAgainstTheChambersIndexRange)
{
    const auto dataSet = twoChannelDataSet({10, 7});
    const auto buffers = dataSet->pipelines().buffers();
    const auto classes = DotClassTable::for1d(*dataSet, EightColors, 1, {}, false);
    const auto spatial = allPoints(chamberIndexSeries(buffers->buffer(1), 1, 10, Spatial, classes, 9));
    QVector<QPointF> expected;
    for (int k = 0; k < 7; ++k) {
        expected.append(QPointF(10 + k, 1000 + k));
    }
    EXPECT_EQ(spatial, expected);

    const auto shuffled = allPoints(chamberIndexSeries(buffers->buffer(1), 0, 10, Shuffled, classes, 9));
    ASSERT_EQ(shuffled.size(), 7);
    std::vector<double> xs;
    for (int k = 0; k < shuffled.size(); ++k) {
        xs.push_back(shuffled[k].x());
        EXPECT_EQ(shuffled[k].y(), 100 + k) << "droplet k keeps its own value";
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<double>{10, 11, 12, 13, 14, 15, 16}));

    try {
        chamberIndexSeries(buffers->buffer(0), 4, 0, Spatial, classes, 9);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }
}

TEST(IndexSeries, ChamberTicksSitAtMiddlesAndACoincidingMiddleKeepsTheLaterLabel)
{
    EXPECT_EQ(cumulatedEnds({10, 7}), (std::vector<int>{10, 17}));
    EXPECT_EQ(cumulatedEnds({}), std::vector<int>{});

    const auto two = chamberTicks({10, 7}, {QStringLiteral("1"), QStringLiteral("2")});
    EXPECT_EQ(two.middles, (QList<double>{5, 13}));
    EXPECT_EQ(two.ends, (QList<double>{10, 17}));
    EXPECT_EQ(two.labels, (std::map<double, QString>{{5, QStringLiteral("1")}, {13, QStringLiteral("2")}}));

    const auto coinciding = chamberTicks({4, 0, 1}, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2-1")});
    EXPECT_EQ(coinciding.middles, (QList<double>{2, 4}));
    EXPECT_EQ(coinciding.ends, (QList<double>{4, 4})) << "one minor tick for the two chambers at 4";
    EXPECT_EQ(coinciding.labels.at(4), QStringLiteral("2-1"));
    EXPECT_EQ(coinciding.labels.size(), 2u);
}

TEST(FluorescenceHistogram, ValuesAreCutToHundredsBeforeBinning)
{
    struct Case {
        std::uint64_t value;
        std::size_t bin;
    };
    for (const Case c : {Case{0, 0}, Case{99, 0}, Case{819, 0}, Case{900, 1}, Case{1638, 1}, Case{1700, 2},
                         Case{65535, 79}, Case{65599, 79}, Case{65600, 80}}) {
        EXPECT_EQ(FluorescenceHistogram::binOf(c.value), c.bin) << c.value;
    }
    // Over the 16-bit scale and beyond, every value falls where a division by the bin width
    // puts it; the largest values still get a bin.
    for (std::uint64_t value = 0; value <= 200000; value += 7) {
        const auto quantised = static_cast<double>((value / 100) * 100);
        ASSERT_EQ(FluorescenceHistogram::binOf(value),
                  static_cast<std::size_t>(std::floor(quantised / FluorescenceHistogram::binWidth)))
            << value;
    }
    EXPECT_GT(FluorescenceHistogram::binOf(std::numeric_limits<std::uint64_t>::max()), std::size_t{1} << 40);
}

TEST(FluorescenceHistogram, CollectionHoldsTheEightySeededBinsAndBinsBeyond)
{
    FluorescenceHistogram empty;
    const auto none = empty.collection();
    ASSERT_EQ(none.size(), 80u);
    EXPECT_EQ(none.begin()->first, 0.0);
    EXPECT_EQ(none.rbegin()->first, 79 * 819.1875);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](const auto& bin) { return bin.second == 0; }));

    FluorescenceHistogram first;
    for (const std::uint64_t value : {99u, 819u, 900u, 65535u, 65600u}) {
        first.add(value);
    }
    FluorescenceHistogram second;
    second.add(std::numeric_limits<std::uint64_t>::max());
    second.add(900);
    first.add(second);
    const auto bins = first.collection();
    ASSERT_EQ(bins.size(), 82u) << "two bins beyond the 16-bit scale, no flat array up to 2^64";
    EXPECT_EQ(bins.at(0.0), 2u);
    EXPECT_EQ(bins.at(819.1875), 2u);
    EXPECT_EQ(bins.at(79 * 819.1875), 1u);
    EXPECT_EQ(bins.at(80 * 819.1875), 1u);
    EXPECT_EQ(std::prev(bins.end())->second, 1u);
}

TEST(FluorescenceHistogram, TheFirstOfEqualLargestBinsIsTheLargest)
{
    FluorescenceHistogram histogram;
    for (const std::uint64_t value : {900u, 900u, 5000u, 5000u, 100u}) {
        histogram.add(value);
    }
    const auto bins = histogram.collection();
    EXPECT_EQ(largestBin(bins)->first, 819.1875);
    const DataCollection none;
    EXPECT_EQ(largestBin(none), none.end());
}

TEST(FluorescenceHistogram, ChambersCountTheirDropletsValueInTheChannel)
{
    const auto dataSet = twoChannelDataSet({3, 2});
    const auto buffers = dataSet->pipelines().buffers();
    FluorescenceHistogram histogram;
    histogram.addChamber(buffers->buffer(0), 0);
    histogram.addChamber(buffers->buffer(1), 1);
    const auto bins = histogram.collection();
    EXPECT_EQ(bins.at(0.0), 3u) << "values 0, 1 and 2";
    EXPECT_EQ(bins.at(819.1875), 2u) << "values 1000 and 1001";
    EXPECT_THROW(histogram.addChamber(buffers->buffer(0), 4), std::out_of_range);
}

} // namespace
