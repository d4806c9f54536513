#include "liborvidqt/data/Experiment.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "libutils/RuntimeError.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Vostra::LibOrvidQt;
using Data::Experiment;
using Vostra::LibElectronicRecords::RegulatoryData;
using Vostra::LibElectronicRecords::Signature;
using Vostra::LibOrvid::Index;
using Vostra::TestSupport::ChamberBuilder;
using Vostra::TestSupport::experimentWithChambers;
using Vostra::TestSupport::ServiceSession;

const std::vector<std::size_t> channelsZeroToFive{0, 1, 2, 3, 4, 5};

std::vector<std::vector<std::uint64_t>> poolingNumbers(const Experiment& experiment)
{
    std::vector<std::vector<std::uint64_t>> result;
    for (const auto& pooling : experiment.poolings()) {
        result.emplace_back();
        for (const auto& key : pooling) {
            result.back().push_back(key.chamberNumber());
        }
    }
    return result;
}

std::vector<std::wstring> chamberIds(const Experiment& experiment)
{
    std::vector<std::wstring> ids;
    for (const auto& chamber : experiment.chambers()) {
        ids.push_back(chamber->chamberId());
    }
    return ids;
}

std::vector<std::uint64_t> positions(const Experiment& experiment)
{
    std::vector<std::uint64_t> result;
    for (const auto& chamber : experiment.chambers()) {
        result.push_back(chamber->position());
    }
    return result;
}

void expectZoningsCover(const Experiment& experiment)
{
    EXPECT_EQ(Zoning::chamberCount(experiment.zoning()), experiment.chamberCount());
    EXPECT_EQ(Zoning::chamberCount(experiment.temporaryZoning()), experiment.chamberCount());
    EXPECT_EQ(experiment.thresholds().chamberCount(), experiment.chamberCount());
}

class ResearchExperiment : public ::testing::Test {
protected:
    ServiceSession session = ServiceSession::research();
};

TEST_F(ResearchExperiment, ChannelNamesAndColours)
{
    const Experiment experiment = experimentWithChambers(channelsZeroToFive, 0);
    EXPECT_EQ(experiment.channelName(2), "Green");
    EXPECT_EQ(experiment.channelColor(2), QColor(0x18, 0x88, 0x18));
    EXPECT_EQ(experiment.channelName(7), "Channel_7");
    EXPECT_EQ(experiment.channelColor(7), QColor(Qt::black));
    EXPECT_EQ(experiment.channelIds(), channelsZeroToFive);
    EXPECT_TRUE(experiment.hasSameChannels(std::map<std::size_t, int>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
    EXPECT_FALSE(experiment.hasSameChannels(std::map<std::size_t, int>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {6, 0}}));
    EXPECT_FALSE(experiment.hasSameChannels(std::map<std::size_t, int>{{0, 0}}));
}

TEST_F(ResearchExperiment, ChannelMapsCompareWithoutTheNames)
{
    auto renamed = Vostra::TestSupport::channelMap({0, 2});
    const auto original = renamed;
    renamed[2].name = L"Another name";
    EXPECT_EQ(renamed, original);
    renamed[2].targetId = L"KRAS";
    EXPECT_NE(renamed, original);
}

TEST_F(ResearchExperiment, AddedChamberExtendsZoningsAndMarksModified)
{
    Experiment experiment = experimentWithChambers({0, 2, 4}, 2);
    expectZoningsCover(experiment);
    EXPECT_FALSE(experiment.isModified());
    Data::Chamber* added = experiment.addChamber(ChamberBuilder({0, 2, 4}).ids(L"C2", L"B1").build());
    EXPECT_EQ(&experiment.chamber(Index(2)), added);
    EXPECT_TRUE(experiment.hasChamber(L"C2-B1"));
    EXPECT_FALSE(experiment.hasChamber(L"C2-B2"));
    EXPECT_TRUE(experiment.isModified());
    expectZoningsCover(experiment);
}

TEST_F(ResearchExperiment, RemovingAPooledChamberDissolvesItsPooling)
{
    Experiment experiment = experimentWithChambers({0, 1}, 4);
    experiment.createPooling({Index(1), Index(2)});
    experiment.createPooling({Index(0), Index(3)});
    std::vector<PoolingIndex> announced;
    experiment.connectPoolingChanged([&announced](PoolingIndex index) { announced.push_back(index); });
    experiment.setModified(false);

    experiment.removeChamber(Index(1));
    EXPECT_EQ(announced, std::vector<PoolingIndex>{0});
    EXPECT_EQ(poolingNumbers(experiment), (std::vector<std::vector<std::uint64_t>>{{0, 2}}));
    EXPECT_EQ(chamberIds(experiment), (std::vector<std::wstring>{L"A1", L"A3", L"A4"}));
    EXPECT_TRUE(experiment.isModified());
    expectZoningsCover(experiment);
}

TEST_F(ResearchExperiment, EveryEditMarksTheExperimentModified)
{
    Experiment experiment = experimentWithChambers({0, 1}, 3);
    const std::function<void(Experiment&)> edits[] = {
        [](Experiment& e) { e.createPooling({Index(0), Index(2)}); },
        [](Experiment& e) { e.removePooling(0); },
        [](Experiment& e) { e.setPlotSets(Data::makeDefaultPlotSets({0, 1})); },
        [](Experiment& e) { e.setConfig(Vostra::LibOrvid::Analysis::Config()); },
        [](Experiment& e) { e.removeChamber(Index(1)); },
    };
    for (const auto& edit : edits) {
        experiment.setModified(false);
        edit(experiment);
        EXPECT_TRUE(experiment.isModified());
    }
    experiment.setModified(false);
    experiment.setRecordUid("uid-7");
    EXPECT_FALSE(experiment.isModified());
}

TEST_F(ResearchExperiment, RemovingAChamberMovesTheLaterPositionsDown)
{
    Experiment experiment = experimentWithChambers({0}, 5);
    const std::uint64_t start[] = {0, 5, 6, 7, 5};
    for (std::size_t number = 0; number < 5; ++number) {
        experiment.chamber(Index(number)).setPosition(start[number]);
    }
    experiment.removeChamber(Index(1));
    EXPECT_EQ(positions(experiment), (std::vector<std::uint64_t>{0, 5, 6, 5}));
}

TEST_F(ResearchExperiment, ChambersByPosition)
{
    Experiment experiment = experimentWithChambers({0}, 4);
    const std::pair<std::uint64_t, std::uint64_t> table[] = {{2, 0}, {0, 1}, {0, 0}, {1, 0}};
    for (std::size_t number = 0; number < 4; ++number) {
        experiment.chamber(Index(number)).setPosition(table[number].first);
        experiment.chamber(Index(number)).setSubPosition(table[number].second);
    }
    EXPECT_EQ(experiment.chamberIndexesByPosition(), (std::vector<std::size_t>{2, 1, 3, 0}));
}

TEST_F(ResearchExperiment, MergeAppendsChambersAfterTheTableRows)
{
    Experiment experiment = experimentWithChambers({0, 1}, 4);
    experiment.createPooling({Index(0), Index(1)});
    Experiment other = experimentWithChambers({0, 1}, 3);
    other.createPooling({Index(0), Index(1)});
    experiment.setModified(false);

    const auto added = experiment.addExperiment(std::move(other));
    ASSERT_EQ(added.size(), 3U);
    EXPECT_EQ(added[0], &experiment.chamber(Index(4)));
    // Four chambers of which two are pooled make three rows.
    EXPECT_EQ(positions(experiment), (std::vector<std::uint64_t>{0, 1, 2, 3, 3, 4, 5}));
    EXPECT_EQ(poolingNumbers(experiment), (std::vector<std::vector<std::uint64_t>>{{0, 1}, {4, 5}}));
    EXPECT_TRUE(experiment.isModified());
    expectZoningsCover(experiment);
}

TEST_F(ResearchExperiment, CopyWithoutChambersKeepsPopulationsAndPlotSetsOnly)
{
    Experiment experiment = experimentWithChambers({0, 2}, 2, RegulatoryData(Signature{L"ann", 5, L"ok"}, {}));
    experiment.createPooling({Index(0), Index(1)});
    experiment.setRecordUid("uid-1");
    auto& population = experiment.population(experiment.addPopulation());
    population = Population::Population({1, 3}, "FAM+", Qt::green);
    population.m_has_specific_negative_zones = true;
    population.negative_zones = {0};
    experiment.setPlotSets(Data::makeDefaultPlotSets({0, 2}));

    const Experiment copy = experiment.copyWithoutChambers();
    EXPECT_EQ(copy.name(), L"Test");
    EXPECT_EQ(copy.channels(), experiment.channels());
    EXPECT_EQ(copy.scanningParameters(), experiment.scanningParameters());
    EXPECT_EQ(copy.chamberCount(), 0U);
    EXPECT_EQ(copy.poolingCount(), 0U);
    EXPECT_FALSE(copy.hasRegulatoryData());
    EXPECT_FALSE(copy.isSigned());
    EXPECT_TRUE(copy.recordUid().isEmpty());
    EXPECT_FALSE(copy.isModified());
    expectZoningsCover(copy);
    ASSERT_EQ(copy.populationCount(), 1U);
    const auto& copied = copy.population(Population::Index(0));
    EXPECT_EQ(copied.name, "FAM+");
    EXPECT_EQ(copied.color, QColor(Qt::green));
    EXPECT_EQ(copied.zones, (std::vector<std::size_t>{1, 3}));
    EXPECT_TRUE(copied.m_has_specific_negative_zones);
    EXPECT_EQ(copied.negative_zones, std::vector<std::size_t>{0});
    EXPECT_EQ(copy.plotSets().dotplot2DSets(), experiment.plotSets().dotplot2DSets());
    EXPECT_EQ(copy.plotSets().histogramSets().size(), experiment.plotSets().histogramSets().size());
}

TEST_F(ResearchExperiment, SourcesAreSortedAndRenamedByPath)
{
    Experiment experiment(L"", Vostra::TestSupport::channelMap({0}), {}, L"", {}, L"", boost::none);
    const wchar_t* sources[] = {L"b.zvx", L"a.zvx", L"b.zvx"};
    for (int number = 0; number < 3; ++number) {
        experiment.addChamber(
            ChamberBuilder({0}).ids(L"C1", L"A" + std::to_wstring(number + 1)).source(sources[number]).build());
    }
    EXPECT_EQ(experiment.sources(), (QStringList{"a.zvx", "b.zvx"}));
    EXPECT_EQ(experiment.chamberIdsWithSource("b.zvx"), (QStringList{"C1-A1", "C1-A3"}));
    EXPECT_EQ(experiment.sourceOfChamber("C1-A2"), "a.zvx");
    EXPECT_TRUE(experiment.sourceOfChamber("C1-A9").isEmpty());
    experiment.setModified(false);
    experiment.renameSource("a.zvx", "c.zvx");
    EXPECT_EQ(experiment.sources(), (QStringList{"b.zvx", "c.zvx"}));
    EXPECT_EQ(experiment.chamberIdsWithSource("c.zvx"), QStringList{"C1-A2"});
    EXPECT_TRUE(experiment.isModified());
}

TEST_F(ResearchExperiment, MoveAssignmentKeepsTheSlotsOfThePoolingSignal)
{
    Experiment target = experimentWithChambers({0}, 1);
    int announced = 0;
    target.connectPoolingChanged([&announced](PoolingIndex) { ++announced; });
    Experiment source = experimentWithChambers({0}, 3);
    source.createPooling({Index(0), Index(1)});
    source.setModified(true);
    target = std::move(source);
    EXPECT_EQ(target.chamberCount(), 3U);
    EXPECT_EQ(target.poolingCount(), 1U);
    EXPECT_TRUE(target.isModified());
    target.removeChamber(Index(0));
    EXPECT_EQ(announced, 1);
}

TEST_F(ResearchExperiment, MovedExperimentHasItsOwnPoolingSignal)
{
    Experiment source = experimentWithChambers({0}, 3);
    int announced = 0;
    source.connectPoolingChanged([&announced](PoolingIndex) { ++announced; });
    source.createPooling({Index(0), Index(1)});
    Experiment moved(std::move(source));
    EXPECT_EQ(moved.poolingCount(), 1U);
    moved.removeChamber(Index(0));
    EXPECT_EQ(moved.poolingCount(), 0U);
    EXPECT_EQ(announced, 0);
}

TEST(ExperimentDeathTest, ExperimentContentGivesEveryChamberAPolygonList)
{
    const auto session = ServiceSession::research();
    Data::ExperimentContent content(experimentWithChambers({0}, 3), {L"identity", Vostra::LibOrvid::Compensation(1)},
                                    {});
    EXPECT_EQ(content.exclusionPolygons.size(), 3U);
    EXPECT_TRUE(content.exclusionPolygons[2].empty());
    EXPECT_DEATH(Data::ExperimentContent(experimentWithChambers({0}, 3),
                                         {L"identity", Vostra::LibOrvid::Compensation(1)},
                                         std::vector<std::vector<Vostra::LibUtils::Polygon>>(2)),
                 "precondition");
}

TEST(ExperimentDeathTest, ContractsOnChambersEndTheProcess)
{
    const auto session = ServiceSession::research();
    Experiment experiment = experimentWithChambers({0, 1}, 2);
    EXPECT_DEATH(experiment.chamber(Index(2)), "precondition");
    EXPECT_DEATH(experiment.removeChamber(Index(2)), "precondition");
    EXPECT_DEATH(experiment.addChamber(ChamberBuilder({0, 2}).build()), "precondition");
    EXPECT_DEATH(experiment.poolingQcFlag(0), "precondition");
}

} // namespace
