// Population statistics, separability and the pooled statistics of a table row.

#include "DataSetTestSupport.h"
#include "liborvidqt/dataset/PooledPopulationStatistics.h"
#include "liborvidqt/dataset/Separability.h"

#include <QPolygonF>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Vostra;
using namespace Vostra::DataSetTests;
using LibOrvidQt::Data::ChannelSet;
using LibOrvidQt::Data::channelsOfPopulation;
using LibOrvidQt::Population::Index;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Droplet volume in microlitres of the default configuration, by the sphere formula.
double volumeOf(const ExperimentDataSet& dataSet)
{
    const double d = dataSet.config().m_drop_diameter;
    return std::pow(d / 2.0, 3) * 4.0 * M_PI / 3.0 * 1e6 / 1e15;
}

// Channel 0 values; channel 1 always 0. Threshold 50 on both channels: zone 1 is "channel 0
// positive", zone 0 "both negative".
std::vector<LibOrvid::Droplet> channelZeroValues(std::vector<std::uint64_t> values)
{
    std::vector<LibOrvid::Droplet> droplets;
    for (const auto value : values) {
        droplets.push_back(droplet({value, 0}));
    }
    return droplets;
}

void setDilution(Experiment& experiment, std::size_t chamber, double dilution)
{
    for (const auto channel : experiment.channelIds()) {
        LibOrvidQt::Data::ChannelSample sample;
        sample.dilution = dilution;
        experiment.chamber(LibOrvid::Index(chamber)).setChannelSample(channel, sample);
    }
}

struct StatisticsTest : ::testing::Test {
    // Chambers of channel-0 values; one population "channel 0 positive" (zones 1 and 3).
    void load(std::vector<std::vector<std::uint64_t>> chambers, std::vector<double> dilutions = {})
    {
        std::vector<std::vector<LibOrvid::Droplet>> droplets;
        for (auto& values : chambers) {
            droplets.push_back(channelZeroValues(std::move(values)));
        }
        auto experiment = experimentOf(std::move(droplets));
        setThresholds(experiment, {50, 50});
        for (std::size_t chamber = 0; chamber < dilutions.size(); ++chamber) {
            setDilution(experiment, chamber, dilutions[chamber]);
        }
        addPopulation(experiment, {1, 3});
        dataSet.setExperiment(contentOf(std::move(experiment)));
    }
    LibOrvidQt::Data::PopulationStatistics cell(std::size_t chamber, std::size_t population = 0) const
    {
        return dataSet.populationStatistics(LibOrvid::Index(chamber), Index(population));
    }

    ExperimentDataSet dataSet;
};

TEST_F(StatisticsTest, EmptyChamber)
{
    load({{}});
    const auto& s = cell(0);
    EXPECT_EQ(s.positives, 0u);
    EXPECT_EQ(s.negatives, 0u);
    EXPECT_EQ(s.concentration, 0.0);
    EXPECT_TRUE(std::isnan(s.concentration_lower_bound));
    EXPECT_EQ(s.concentration_upper_bound, 0.0);
    EXPECT_EQ(s.relative_uncertainty, 0.0);
    EXPECT_TRUE(std::isnan(s.separability_score));
}

TEST_F(StatisticsTest, AllPositiveChamberIsInfinite)
{
    load({{60, 70, 80}});
    const auto& s = cell(0);
    EXPECT_EQ(s.positives, 3u);
    EXPECT_EQ(s.negatives, 0u);
    EXPECT_EQ(s.concentration, infinity);
    EXPECT_EQ(s.concentration_lower_bound, infinity);
    EXPECT_EQ(s.concentration_upper_bound, infinity);
    EXPECT_EQ(s.relative_uncertainty, infinity);
}

TEST_F(StatisticsTest, PoissonValuesAndStockValuesWithTheDilution)
{
    load({{10, 60, 70, 80}, {10, 60, 70, 80}}, {1.0, 10.0});
    const double volume = volumeOf(dataSet);
    const double p = 0.75;
    const double halfWidth = 1.96 * std::sqrt(p * (1 - p) / 4.0);
    const double concentration = -std::log(1 - p) / volume;
    const double lower = -std::log(1 - (p - halfWidth)) / volume;

    const auto& plain = cell(0);
    EXPECT_EQ(plain.positives, 3u);
    EXPECT_EQ(plain.negatives, 1u);
    EXPECT_NEAR(plain.concentration, concentration, 1e-9 * concentration);
    EXPECT_NEAR(plain.concentration_lower_bound, lower, 1e-9 * lower);
    EXPECT_EQ(plain.concentration_upper_bound, infinity) << "p + 1.96 sd = 1.17 reaches 1";
    EXPECT_EQ(plain.stock_concentration, plain.concentration);

    const auto& diluted = cell(1);
    EXPECT_NEAR(diluted.stock_concentration, 10 * concentration, 1e-9 * concentration);
    EXPECT_NEAR(diluted.stock_lower_bound, 10 * lower, 1e-9 * lower);
    EXPECT_EQ(diluted.stock_relative_uncertainty, diluted.relative_uncertainty);
}

TEST_F(StatisticsTest, SpecificNegativesCountOnlyTheirZones)
{
    // Zones: 1 (ch0 +) twice, 0 once, 2 (ch1 +) once, 3 once.
    auto experiment = experimentOf(
        {{droplet({60, 0}), droplet({60, 0}), droplet({0, 0}), droplet({0, 60}), droplet({60, 60})}});
    setThresholds(experiment, {50, 50});
    addPopulation(experiment, {1}, {0});
    addPopulation(experiment, {});
    dataSet.setExperiment(contentOf(std::move(experiment)));
    EXPECT_EQ(cell(0, 0).positives, 2u);
    EXPECT_EQ(cell(0, 0).negatives, 1u);
    EXPECT_EQ(cell(0, 1).positives, 0u) << "a population without zones";
    EXPECT_EQ(cell(0, 1).negatives, 5u);
    EXPECT_EQ(dataSet.chamberDropletCount(LibOrvid::Index(0)), 5u);
    EXPECT_EQ(dataSet.chamberDropletCount(LibOrvid::Index(1)), 0u) << "past the table";
}

TEST_F(StatisticsTest, OverlappingPolygonZonesCountADropletOnce)
{
    auto experiment = experimentOf(
        {{droplet({20, 20}), droplet({30, 30}), droplet({40, 40}), droplet({500, 500})}});
    LibOrvidQt::Zoning::Polygons zoning({0, 1}, experiment.chamberCount(), true);
    const QPolygonF square({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    zoning.addZone(0, 1, square);
    zoning.addZone(0, 1, square);
    experiment.resetZoning(zoning);
    addPopulation(experiment, {0, 1});
    dataSet.setExperiment(contentOf(std::move(experiment)));
    EXPECT_EQ(cell(0).positives, 3u);
    EXPECT_EQ(cell(0).negatives, 1u);
}

TEST_F(StatisticsTest, RemovedPopulationMovesLaterCellsDown)
{
    auto experiment = experimentOf({{droplet({60, 0}), droplet({0, 60}), droplet({0, 70})}});
    setThresholds(experiment, {50, 50});
    addPopulation(experiment, {1, 3});
    addPopulation(experiment, {2, 3});
    dataSet.setExperiment(contentOf(std::move(experiment)));
    ASSERT_EQ(cell(0, 1).positives, 2u);
    dataSet.removePopulation(Index(0));
    EXPECT_EQ(dataSet.populationCount(), 1u);
    EXPECT_EQ(cell(0, 0).positives, 2u);
}

TEST_F(StatisticsTest, EditedPopulationIsRecomputedAndAnnouncedOnce)
{
    load({{10, 60, 70}, {60}});
    QSignalSpy changed(&dataSet, &ExperimentDataSet::populationsChanged);
    dataSet.experiment().population(Index(0)).zones = {0};
    dataSet.onPopulationUpdated(Index(0));
    EXPECT_EQ(cell(0).positives, 1u);
    EXPECT_EQ(cell(1).positives, 0u);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(dataSet.displayedExperimentName(), "*Test");
}

TEST_F(StatisticsTest, SeparabilityOfTwoClouds)
{
    // Positives 100 and 110, negatives 10 and 20 on channel 0: centroid 105, spreads 5,
    // mean distance of the negatives 90, factors sqrt(2): 90 / (2 sqrt(2) 5).
    load({{100, 110, 10, 20}, {100, 100, 10, 10}, {100, 10, 20}});
    EXPECT_NEAR(cell(0).separability_score, 90.0 / (2.0 * std::sqrt(2.0) * 5.0), 1e-12);
    EXPECT_EQ(cell(1).separability_score, infinity) << "both spreads 0";
    EXPECT_TRUE(std::isnan(cell(2).separability_score)) << "a single positive point";

    const auto result = LibOrvidQt::Data::separabilityOf(dataSet, LibOrvid::Index(0), Index(0));
    EXPECT_EQ(result.positive_centroid, std::vector<double>{105.0});
    EXPECT_EQ(result.negative_centroid, std::vector<double>{15.0});
    EXPECT_EQ(result.positive_spread, 5.0);
    EXPECT_EQ(result.negative_spread, 5.0);
}

TEST(SeparabilityTest, ChannelsOfPopulation)
{
    using LibOrvidQt::Population::Population;
    const LibOrvidQt::Zoning::Zoning duplex = LibOrvidQt::Zoning::PosNegThreshold({0, 1}, 1, true);
    const auto population = [](std::vector<std::size_t> zones, std::vector<std::size_t> negatives = {}) {
        Population result(std::move(zones), "p", Qt::red);
        result.m_has_specific_negative_zones = !negatives.empty();
        result.negative_zones = std::move(negatives);
        return result;
    };
    EXPECT_EQ(channelsOfPopulation(duplex, population({1, 3})), (ChannelSet{0}));
    EXPECT_EQ(channelsOfPopulation(duplex, population({3, 1})), (ChannelSet{0}));
    EXPECT_EQ(channelsOfPopulation(duplex, population({1})), (ChannelSet{0, 1}));
    EXPECT_EQ(channelsOfPopulation(duplex, population({1, 3}, {0})), (ChannelSet{0, 1}));
    EXPECT_EQ(channelsOfPopulation(duplex, population({})), (ChannelSet{0, 1}));

    LibOrvidQt::Zoning::Polygons polygons({0, 1, 2}, 1, true);
    polygons.addZone(0, 2, QPolygonF({{0, 0}, {1, 0}, {1, 1}}));
    polygons.addZone(2, 0, QPolygonF({{0, 0}, {1, 0}, {1, 1}}));
    const LibOrvidQt::Zoning::Zoning polygonZoning = polygons;
    EXPECT_EQ(channelsOfPopulation(polygonZoning, population({0, 1})), (ChannelSet{0, 2}));
    EXPECT_EQ(channelsOfPopulation(polygonZoning, population({})), (ChannelSet{0, 1, 2}));
}

TEST(SeparabilityTest, ScoreOfPointLists)
{
    const std::vector<LibOrvidQt::Data::Point> positives{{0, 0}, {6, 8}};
    const std::vector<LibOrvidQt::Data::Point> negatives{{30, 40}, {30, 40}};
    const auto p = LibOrvidQt::Data::pointCloudStatistics(positives, 2);
    const auto q = LibOrvidQt::Data::pointCloudStatistics(negatives, 2);
    EXPECT_EQ(p.centroid, (std::vector<double>{3, 4}));
    EXPECT_EQ(p.spread, 5.0);
    EXPECT_EQ(q.spread, 0.0);
    // Distance of (30, 40) to (3, 4) is 45; 45 / (sqrt(2) 5).
    EXPECT_NEAR(LibOrvidQt::Data::separabilityScore(positives, negatives, p.centroid, p.spread, q.spread),
                45.0 / (std::sqrt(2.0) * 5.0), 1e-12);
    EXPECT_TRUE(std::isnan(LibOrvidQt::Data::pointCloudStatistics({}, 2).spread));
}

TEST_F(StatisticsTest, PooledRowSumsCountsAndUsesTheFirstDilution)
{
    std::vector<std::uint64_t> first(1000, 10);
    std::fill(first.begin(), first.begin() + 10, 60);
    std::vector<std::uint64_t> second(3000, 10);
    std::fill(second.begin(), second.begin() + 30, 60);
    load({first, second}, {2.0, 5.0});

    const std::vector<LibOrvid::Index> row{LibOrvid::Index(0), LibOrvid::Index(1)};
    const LibOrvidQt::PooledPopulationStatistics pooled(&dataSet, Index(0), &row);
    const double volume = volumeOf(dataSet);
    const double p = 40.0 / 4000.0;
    const double halfWidth = 1.96 * std::sqrt(p * (1 - p) / 4000.0);
    const double concentration = -std::log(1 - p) / volume;
    const double lower = -std::log(1 - (p - halfWidth)) / volume;
    const double upper = -std::log(1 - (p + halfWidth)) / volume;

    EXPECT_EQ(pooled.positiveCount(), 40u);
    EXPECT_EQ(pooled.negativeCount(), 3960u);
    EXPECT_EQ(pooled.dropletCount(), 4000u);
    EXPECT_NEAR(pooled.concentration(), 2 * concentration, 1e-9 * concentration);
    EXPECT_NEAR(pooled.concentrationMin(), 2 * lower, 1e-9 * lower);
    EXPECT_NEAR(pooled.concentrationMax(), 2 * upper, 1e-9 * upper);
    EXPECT_NEAR(pooled.relativeUncertainty(), (upper - lower) / (2 * concentration), 1e-9);
}

TEST_F(StatisticsTest, PooledCountsCanFallShortOfTheDropletsWithSpecificNegatives)
{
    auto experiment = experimentOf({{droplet({60, 0}), droplet({0, 0}), droplet({0, 60})}});
    setThresholds(experiment, {50, 50});
    addPopulation(experiment, {1}, {0});
    dataSet.setExperiment(contentOf(std::move(experiment)));
    const std::vector<LibOrvid::Index> row{LibOrvid::Index(0)};
    const LibOrvidQt::PooledPopulationStatistics pooled(&dataSet, Index(0), &row);
    EXPECT_EQ(pooled.positiveCount() + pooled.negativeCount(), 2u);
    EXPECT_EQ(pooled.dropletCount(), 3u);
}

} // namespace

namespace {

// Every field of every cell, folded byte by byte (FNV-1a), chambers and populations in order.
struct StatisticsDigest {
    void add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value = (value ^ bytes[i]) * 0x100000001b3ULL;
        }
    }
    void add(const LibOrvidQt::Data::PopulationStatistics& cell)
    {
        add(&cell.positives, sizeof cell.positives);
        add(&cell.negatives, sizeof cell.negatives);
        for (const double field : {cell.concentration, cell.concentration_lower_bound, cell.concentration_upper_bound,
                                   cell.relative_uncertainty, cell.stock_concentration,
                                   cell.stock_lower_bound, cell.stock_upper_bound,
                                   cell.stock_relative_uncertainty, cell.separability_score}) {
            add(&field, sizeof field);
        }
    }
    std::uint64_t value = 0xcbf29ce484222325ULL;
};

struct RecordedStatisticsCase {
    const char* name;
    std::function<ExperimentContent()> content;
    std::uint64_t positives;
    std::uint64_t digest;
};

// Three channels with spillover from channel 0 into 1, an exclusion in chamber 1 and an empty
// chamber at the end.
Experiment spilledExperiment(std::vector<std::vector<LibUtils::Polygon>>* exclusions)
{
    TestSupport::ExperimentBuilder builder;
    builder.channels({0, 1, 2})
        .chambers(3)
        .dropletsPerChamber(2500)
        .clusters(1, {1500, 9000, 400, 0.4})
        .spillover(0, 1, 0.3)
        .positiveOnlyIn(2, {2})
        .exclusion(1, TestSupport::squarePolygon(5, 5, 30, 30))
        .seed(7);
    auto experiment = builder.build();
    *exclusions = builder.exclusionPolygons();
    experiment.addChamber(TestSupport::ChamberBuilder({0, 1, 2}).ids(L"C1", L"A4").position(3).droplets(std::vector<LibOrvid::Droplet>{}).build());
    exclusions->emplace_back();
    return experiment;
}

std::vector<RecordedStatisticsCase> recordedStatisticsCases()
{
    std::vector<RecordedStatisticsCase> cases;
    cases.push_back({"thresholds: single, double, specific negatives, no zones, overlapping zones",
                     [] {
                         std::vector<std::vector<LibUtils::Polygon>> exclusions;
                         auto experiment = spilledExperiment(&exclusions);
                         setThresholds(experiment, {4500, 5000, 4400});
                         addPopulation(experiment, {1, 3, 5, 7});
                         addPopulation(experiment, {2, 3, 6, 7}, {0, 4});
                         addPopulation(experiment, {3, 7});
                         addPopulation(experiment, {});
                         addPopulation(experiment, {4, 5, 6, 7, 5});
                         setDilution(experiment, 0, 4.0);
                         return ExperimentContent(std::move(experiment), {L"", LibOrvid::Compensation(3)},
                                                  std::move(exclusions));
                     },
                     5082, 0xb415faed53e41b29ULL});
    cases.push_back({"thresholds with a compensation in force",
                     [] {
                         std::vector<std::vector<LibUtils::Polygon>> exclusions;
                         auto experiment = spilledExperiment(&exclusions);
                         setThresholds(experiment, {4500, 3000, 4400});
                         addPopulation(experiment, {2, 3, 6, 7});
                         addPopulation(experiment, {1, 3, 5, 7}, {0});
                         return ExperimentContent(
                             std::move(experiment),
                             {L"spill", LibOrvid::Compensation({1, 0, 0, 0.3, 1, 0, 0, 0, 1, 50, 0, 0})},
                             std::move(exclusions));
                     },
                     3578, 0xba9b833c35fbb746ULL});
    cases.push_back({"overlapping polygons, droplets in none, several or one zone",
                     [] {
                         std::vector<std::vector<LibUtils::Polygon>> exclusions;
                         auto experiment = spilledExperiment(&exclusions);
                         LibOrvidQt::Zoning::Polygons zoning({0, 1, 2}, experiment.chamberCount(), true);
                         zoning.addZone(0, 1, QPolygonF({{0, 0}, {6000, 0}, {6000, 6000}, {0, 6000}}));
                         zoning.addZone(0, 1, QPolygonF({{3000, 3000}, {12000, 3000}, {12000, 12000}, {3000, 12000}}));
                         zoning.addZone(0, 2, QPolygonF({{5000, 0}, {12000, 0}, {12000, 12000}, {5000, 12000}}));
                         experiment.resetZoning(zoning);
                         addPopulation(experiment, {0, 1});
                         addPopulation(experiment, {1}, {0});
                         addPopulation(experiment, {2});
                         return ExperimentContent(std::move(experiment), {L"", LibOrvid::Compensation(3)},
                                                  std::move(exclusions));
                     },
                     7930, 0x41676e792b9f63b8ULL});
    return cases;
}

} // namespace

// Recorded before the statistics were computed the way they are now: the same counts and the
// same doubles to the last bit, whatever the number of workers.
TEST(RecordedStatistics, TableOfExperimentsGivesTheRecordedCellsWithOneOrEightWorkers)
{
    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    for (const int workers : {1, 8}) {
        QThreadPool::globalInstance()->setMaxThreadCount(workers);
        for (const auto& c : recordedStatisticsCases()) {
            ExperimentDataSet dataSet;
            dataSet.setExperiment(c.content());
            StatisticsDigest digest;
            std::uint64_t positives = 0;
            for (std::size_t chamber = 0; chamber < dataSet.chamberCount(); ++chamber) {
                for (std::size_t p = 0; p < dataSet.populationCount(); ++p) {
                    const auto cell = dataSet.populationStatistics(LibOrvid::Index(chamber), Index(p));
                    positives += cell.positives;
                    digest.add(cell);
                }
            }
            EXPECT_EQ(positives, c.positives) << c.name << ", " << workers << " workers";
            EXPECT_EQ(digest.value, c.digest) << c.name << ", " << workers << " workers: 0x" << std::hex
                                              << digest.value;
        }
    }
    QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
}

namespace {

// The spilled experiment with thresholds `thresholds` and populations that split on channel 0,
// on channel 1, on both, and on channel 2 with specific negatives.
ExperimentContent thresholdedContent(const std::vector<std::size_t>& thresholds)
{
    std::vector<std::vector<LibUtils::Polygon>> exclusions;
    auto experiment = spilledExperiment(&exclusions);
    setThresholds(experiment, thresholds);
    addPopulation(experiment, {1, 3, 5, 7});
    addPopulation(experiment, {2, 3, 6, 7});
    addPopulation(experiment, {3, 7});
    addPopulation(experiment, {4, 5, 6, 7}, {0, 1});
    return ExperimentContent(std::move(experiment), {L"", LibOrvid::Compensation(3)}, std::move(exclusions));
}

StatisticsDigest digestOf(const ExperimentDataSet& dataSet)
{
    StatisticsDigest digest;
    for (std::size_t chamber = 0; chamber < dataSet.chamberCount(); ++chamber) {
        for (std::size_t p = 0; p < dataSet.populationCount(); ++p) {
            digest.add(dataSet.populationStatistics(LibOrvid::Index(chamber), Index(p)));
        }
    }
    return digest;
}

} // namespace

// Applied threshold moves, one channel at a time and back, give after each step the cells of a
// data set that computes the same zoning afresh: what is kept from earlier walks never stands
// for a population whose droplets moved.
TEST(RecordedStatistics, AppliedThresholdMovesGiveTheCellsOfAFreshComputation)
{
    ExperimentDataSet edited;
    edited.setExperiment(thresholdedContent({4500, 5000, 4400}));
    const std::vector<std::vector<std::size_t>> steps = {
        {4500, 3000, 4400}, {6000, 3000, 4400}, {6000, 3000, 9000}, {4500, 5000, 4400}, {4500, 5000, 4400}};
    for (const auto& thresholds : steps) {
        auto& temporary = boost::get<LibOrvidQt::Zoning::PosNegThreshold>(edited.experiment().temporaryZoning());
        for (std::size_t channel = 0; channel < thresholds.size(); ++channel) {
            temporary.setChannelThreshold(channel, thresholds[channel]);
        }
        edited.applyTemporaryZoning();
        ExperimentDataSet fresh;
        fresh.setExperiment(thresholdedContent(thresholds));
        EXPECT_EQ(digestOf(edited).value, digestOf(fresh).value)
            << thresholds[0] << ", " << thresholds[1] << ", " << thresholds[2];
        EXPECT_EQ(edited.populationStatistics(LibOrvid::Index(0), Index(1)).positives,
                  fresh.populationStatistics(LibOrvid::Index(0), Index(1)).positives);
    }
}
