#include "liborvidqt/data/Experiment.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "libutils/RuntimeError.h"

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibOrvidQt;
using Data::Experiment;
using Vostra::LibElectronicRecords::RegulatoryData;
using Vostra::LibElectronicRecords::Signature;
using Vostra::LibOrvid::Index;
using Vostra::TestSupport::ChamberBuilder;
using Vostra::TestSupport::experimentWithChambers;
using Vostra::TestSupport::ServiceSession;
using Zoning::PosNegThreshold;

const std::vector<std::size_t> sixChannels{0, 1, 2, 3, 4, 5};

void expectMessage(const std::function<void()>& call, const std::wstring& message)
{
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), message);
    }
}

ZoningAndPopulations zvaOver(const std::vector<std::size_t>& channels, std::size_t chambers)
{
    std::vector<Population::Population> populations{Population::Population({1}, "loaded", Qt::red)};
    return {PosNegThreshold(channels, chambers, true), Population::PopulationHolder(std::move(populations))};
}

Data::Dotplot2DPage page2D(std::size_t x, std::size_t y)
{
    Data::Dotplot2DSet plot;
    plot.x_channel = x;
    plot.y_channel = y;
    return {{{0, 0}, plot}};
}

Data::HistogramPage histogramPage(std::size_t y)
{
    Data::HistogramPlotSet plot;
    plot.y_channel = y;
    return {{{0, 0}, plot}};
}

Data::Dotplot1DPage page1D(std::size_t y)
{
    Data::Dotplot1DSet plot;
    plot.y_channel = y;
    return {{{0, 0}, plot}};
}

class ResearchSettings : public ::testing::Test {
protected:
    ServiceSession session = ServiceSession::research();
};

TEST_F(ResearchSettings, ZvaWithOtherChannelsIsRefusedAndChangesNothing)
{
    Experiment experiment = experimentWithChambers({0, 1, 2, 3}, 4);
    experiment.addPopulation();
    experiment.setModified(false);
    const Zoning::Zoning before = experiment.zoning();
    // Another set of channels; the experiment's channels in another order are read in its order.
    for (auto zva : {zvaOver({0, 1, 2}, 4),
                     ZoningAndPopulations{Zoning::Polygons({1, 0, 2, 4}, 4, false), Population::PopulationHolder()}}) {
        expectMessage([&] { experiment.loadAnalysis(std::move(zva)); },
                      L"Unable to load zva file, incoherent channels");
    }
    EXPECT_TRUE(Zoning::equals(experiment.zoning(), before));
    EXPECT_TRUE(Zoning::equals(experiment.temporaryZoning(), before));
    EXPECT_EQ(experiment.populationCount(), 1U);
    EXPECT_FALSE(experiment.isModified());
}

TEST_F(ResearchSettings, ZvaOfOneChamberCoversEveryChamber)
{
    Experiment experiment = experimentWithChambers({0, 1, 2}, 4);
    const PosNegThreshold thresholdsBefore = experiment.thresholds();
    experiment.loadAnalysis(zvaOver({0, 1, 2}, 1));
    EXPECT_EQ(Zoning::chamberCount(experiment.zoning()), 4U);
    EXPECT_EQ(Zoning::chamberCount(experiment.temporaryZoning()), 4U);
    EXPECT_TRUE(Zoning::areValuesLockedTogether(experiment.zoning()));
    ASSERT_EQ(experiment.populationCount(), 1U);
    EXPECT_EQ(experiment.population(Population::Index(0)).name, "loaded");
    EXPECT_TRUE(experiment.isModified());
    EXPECT_EQ(experiment.thresholds(), thresholdsBefore);
}

TEST_F(ResearchSettings, PlotSetsNamingAMissingChannelAreRefusedWhole)
{
    Experiment experiment = experimentWithChambers(sixChannels, 1);
    const Data::PlotSets before = experiment.plotSets();
    expectMessage([&] { experiment.updatePlotSets(boost::none, boost::none, std::vector<Data::Dotplot2DPage>{page2D(0, 9)}); },
                  L"Invalid plot set, channel 9 is not used in this experiment");
    expectMessage(
        [&] {
            experiment.updatePlotSets(std::vector<Data::HistogramPage>{histogramPage(1)},
                                      std::vector<Data::Dotplot1DPage>{page1D(3), page1D(7)}, boost::none);
        },
        L"Invalid plot set, channel 7 is not used in this experiment");
    expectMessage([&] { experiment.updatePlotSets(boost::none, boost::none, std::vector<Data::Dotplot2DPage>{page2D(8, 9)}); },
                  L"Invalid plot set, channel 8 is not used in this experiment");
    EXPECT_TRUE(experiment.plotSets().histogramSets().empty());
    EXPECT_TRUE(experiment.plotSets().dotplot1DSets().empty());
    EXPECT_TRUE(experiment.plotSets().dotplot2DSets().empty());
    EXPECT_FALSE(experiment.isModified());

    experiment.updatePlotSets(boost::none, boost::none, boost::none);
    EXPECT_FALSE(experiment.isModified());

    experiment.updatePlotSets(std::vector<Data::HistogramPage>{histogramPage(5)}, boost::none,
                              std::vector<Data::Dotplot2DPage>{page2D(0, 4)});
    ASSERT_EQ(experiment.plotSets().histogramSets().size(), 1U);
    EXPECT_EQ(experiment.plotSets().histogramSets()[0].at({0, 0}).y_channel, 5U);
    EXPECT_EQ(experiment.plotSets().dotplot2DSets(), std::vector<Data::Dotplot2DPage>{page2D(0, 4)});
    EXPECT_TRUE(experiment.plotSets().dotplot1DSets().empty());
    EXPECT_TRUE(experiment.isModified());
}

TEST_F(ResearchSettings, PoolingFlagIsTheWorstOfItsChambers)
{
    Experiment experiment(L"", Vostra::TestSupport::channelMap({0}), {}, L"", {}, L"", boost::none);
    const wchar_t* flags[] = {L"Green", L"Yellow", L"Red", L"Blue", L"Yellow", L"Green"};
    for (const auto* flag : flags) {
        experiment.addChamber(ChamberBuilder({0}).generalFlag(flag).build());
    }
    experiment.createPooling({Index(0), Index(1)});
    experiment.createPooling({Index(4), Index(2)});
    experiment.createPooling({Index(5), Index(3)});
    EXPECT_EQ(experiment.poolingQcFlag(0), L"Yellow");
    EXPECT_EQ(experiment.poolingQcFlag(1), L"Red");
    EXPECT_EQ(experiment.poolingQcFlag(2), L"Green");
    EXPECT_EQ(experiment.qualityCriteria(2).generalFlag, L"Red");
}

TEST_F(ResearchSettings, NewThresholdsWaitInTheTemporaryZoning)
{
    Experiment experiment = experimentWithChambers({0, 2}, 2);
    experiment.setModified(false);
    PosNegThreshold thresholds({0, 2}, 2, true);
    thresholds.setChannelThreshold(2, 1200);
    experiment.setThresholds(thresholds);
    EXPECT_EQ(experiment.thresholds(), thresholds);
    EXPECT_TRUE(Zoning::equals(experiment.temporaryZoning(), thresholds));
    EXPECT_FALSE(Zoning::equals(experiment.zoning(), thresholds));
    EXPECT_FALSE(experiment.isModified());

    experiment.temporaryZoning() = Zoning::Polygons({0, 2}, 2, false);
    experiment.setThresholds(thresholds);
    EXPECT_FALSE(Zoning::isPolygons(experiment.temporaryZoning()));
    EXPECT_TRUE(Zoning::equals(experiment.temporaryZoning(), thresholds));
}

TEST(ExperimentSettingsDeathTest, ThresholdsOfAnotherShapeEndTheProcess)
{
    const auto session = ServiceSession::research();
    Experiment experiment = experimentWithChambers({0, 2}, 2);
    EXPECT_DEATH(experiment.setThresholds(PosNegThreshold({0, 2}, 3, true)), "precondition");
    EXPECT_DEATH(experiment.setThresholds(PosNegThreshold({0}, 2, true)), "precondition");
}

TEST_F(ResearchSettings, AutomaticThresholdsSplitTheCompensatedValues)
{
    Experiment experiment(L"", Vostra::TestSupport::channelMap({0, 1}), {}, L"", {}, L"", boost::none);
    // Channel 0 holds {100, 110, 120} and {5000, 5100}: the midpoint of 120 and 5000 is 2560.
    // Channel 1 holds one value only: the threshold lies above it, every droplet negative.
    const std::vector<std::vector<std::uint64_t>> chamberValues{{100, 5000}, {110, 5100, 120}};
    for (const auto& values : chamberValues) {
        std::vector<Vostra::LibOrvid::Droplet> droplets;
        for (const auto value : values) {
            droplets.push_back({{0, 0}, {{0, value}, {1, 40}}});
        }
        experiment.addChamber(Data::Chamber(L"C", L"A", L"S", L"", std::move(droplets), {{0, {}}, {1, {}}}, {}, {},
                                            L"", {}, {}));
    }
    experiment.computeThresholds(Vostra::LibOrvid::Compensation(2), {0, 1});
    PosNegThreshold expected({0, 1}, 2, true);
    expected.setChannelThreshold(0, 2560);
    expected.setChannelThreshold(1, 41);
    EXPECT_EQ(experiment.thresholds(), expected);
    EXPECT_TRUE(Zoning::equals(experiment.temporaryZoning(), expected));
    EXPECT_TRUE(Zoning::equals(experiment.zoning(), expected));
}

TEST_F(ResearchSettings, ZoningIsCopiedFromAnotherExperiment)
{
    Experiment source = experimentWithChambers({0, 2}, 2);
    PosNegThreshold thresholds({0, 2}, 2, true);
    thresholds.setChannelThreshold(0, 321);
    source.setThresholds(thresholds);
    source.applyTemporaryZoning();
    source.temporaryZoning() = Zoning::Polygons({0, 2}, 2, false);
    Experiment target = experimentWithChambers({0, 2}, 2);
    target.copyZoningFrom(source);
    EXPECT_EQ(target.thresholds(), thresholds);
    EXPECT_TRUE(Zoning::equals(target.zoning(), thresholds));
    EXPECT_TRUE(Zoning::isPolygons(target.temporaryZoning()));
}

TEST(RegulatedExperiment, MergeRecordsTheAddedFile)
{
    auto session = ServiceSession::regulated();
    session.loginWithAllPermissions(L"ann");
    Experiment experiment = experimentWithChambers({0}, 1, RegulatoryData());
    Experiment signedOne = experimentWithChambers({0}, 1, RegulatoryData(Signature{L"bob", 7, L"Approved"}, {}));
    signedOne.setPath(L"/data/run 2.zvr");
    signedOne.setRecordUid("abc123");
    Experiment unsignedOne = experimentWithChambers({0}, 1);
    unsignedOne.setPath(L"/data/run 3.zvx");
    experiment.addExperiment(std::move(signedOne));
    experiment.addExperiment(std::move(unsignedOne));
    const auto trail = experiment.auditTrail();
    ASSERT_EQ(trail.size(), 2U);
    EXPECT_EQ(trail[0].message, L"Add experiment /data/run 2.zvr (record uid abc123, signed)");
    EXPECT_EQ(trail[1].message, L"Add experiment /data/run 3.zvx (record uid none, not signed)");
    EXPECT_EQ(trail[1].username, L"ann");
    EXPECT_EQ(experiment.chamberCount(), 3U);
}

TEST(RegulatedExperiment, RefusedMergeEntryLeavesTheExperimentAsItWas)
{
    const auto session = ServiceSession::regulated();
    Experiment experiment = experimentWithChambers({0}, 2);
    EXPECT_THROW(experiment.addExperiment(experimentWithChambers({0}, 2)), Vostra::LibUtils::RuntimeError);
    EXPECT_EQ(experiment.chamberCount(), 2U);
    EXPECT_FALSE(experiment.isModified());
}

TEST(RegulatedExperiment, WithoutRecordsPermissionsFollowTheUser)
{
    auto session = ServiceSession::regulated();
    const Experiment experiment = experimentWithChambers({0}, 1);
    EXPECT_FALSE(experiment.hasPermission(Vostra::LibElectronicRecords::Permission::AnalyseExperiment));
    session.loginWithAllPermissions(L"ann");
    EXPECT_TRUE(experiment.hasPermission(Vostra::LibElectronicRecords::Permission::AnalyseExperiment));
}

} // namespace
