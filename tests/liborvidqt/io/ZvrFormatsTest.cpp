#include "ZvrTestSupport.h"

#include "liborvidqt/data/PlotSets.h"

#include <boost/optional/optional_io.hpp>

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibOrvidQt;
using Vostra::LibOrvid::Index;

// What each format version leaves to its defaults, read from files written after the
// record tables.
class EveryFormat : public ::testing::TestWithParam<qint64> {};

TEST_P(EveryFormat, ReadsWithTheDefaultsOfItsVersion)
{
    const qint64 n = GetParam();
    ZvrFixture::File file;
    file.version = n;
    file.chambers.resize(2);
    file.chambers[1].chamberId = QStringLiteral("A2");
    file.chambers[0].droplets = {{-1, 4, {{0, 11}, {2, 22}, {4, 33}}}};
    file.chambers[0].withImages = true;
    file.thresholdZoning.thresholds = {{{0, 5}, {2, 6}, {4, 7}}, {{0, 8}, {2, 9}, {4, 10}}};
    file.poolings = {{0, 1}};
    const auto content = parseZvr(ZvrFixture::bytes(file));
    const Data::Experiment& experiment = content.experiment;

    EXPECT_EQ(experiment.name(), L"Fixture");
    EXPECT_EQ(experiment.comment(), L"A comment");
    EXPECT_EQ(experiment.config().name, n >= 18 ? L"analysis.yaml" : L"config.yaml");
    EXPECT_EQ(content.compensation.name, n >= 17 ? L"spill.json" : L"");
    EXPECT_EQ(content.compensation.compensation, Vostra::LibOrvid::Compensation(3));
    EXPECT_EQ(experiment.scanningParameters().zValue, 1.25);
    EXPECT_EQ(experiment.scanningParameters().exposureTimes, (std::map<std::size_t, std::uint64_t>{{0, 100}, {2, 102}, {4, 104}}));
    EXPECT_EQ(experiment.channels().at(2).name, n >= 20 ? L"Name2" : L"F2");
    EXPECT_EQ(experiment.channels().at(2).targetId, L"T2");
    EXPECT_FALSE(experiment.isModified());

    // Threshold zoning: built over {0, 2, 4}, common and zero before 16; read from 16.
    const Zoning::PosNegThreshold& thresholds = experiment.thresholds();
    EXPECT_EQ(thresholds.channels(), (std::vector<std::size_t>{0, 2, 4}));
    EXPECT_EQ(thresholds.areValuesLockedTogether(), n < 16);
    EXPECT_EQ(thresholds.thresholdsOfChamber(1),
              n < 16 ? (std::map<std::size_t, std::size_t>{{0, 0}, {2, 0}, {4, 0}})
                     : (std::map<std::size_t, std::size_t>{{0, 8}, {2, 9}, {4, 10}}));
    EXPECT_EQ(boost::get<Zoning::PosNegThreshold>(experiment.zoning()).thresholdsOfChamber(0).at(4), 7U);
    EXPECT_TRUE(Zoning::equals(experiment.zoning(), experiment.temporaryZoning()));

    ASSERT_EQ(experiment.populationCount(), 1U);
    const auto& population = experiment.population(Population::Index(0));
    EXPECT_EQ(population.name, QStringLiteral("Pop0"));
    EXPECT_EQ(population.color, QColor(10, 20, 30));
    EXPECT_EQ(population.zones, (std::vector<std::size_t>{0}));
    EXPECT_EQ(population.m_has_specific_negative_zones, n >= 17);
    EXPECT_EQ(population.negative_zones, n >= 17 ? std::vector<std::size_t>{1} : std::vector<std::size_t>{});

    EXPECT_EQ(experiment.poolingCount(), n >= 19 ? 1U : 0U);

    const Data::PlotSets plots = experiment.plotSets();
    const Data::PlotSets defaults = Data::makeDefaultPlotSets({0, 2, 4});
    ASSERT_EQ(plots.histogramSets().size(), 1U);
    if (n >= 21) {
        const auto& histogram = plots.histogramSets()[0].at(Data::PlotPosition(0, 0));
        EXPECT_EQ(histogram.y_channel, 4U);
        EXPECT_FALSE(histogram.bounds) << "0, 2e16, 0, 2e16 stands for no bounds";
        EXPECT_EQ(plots.dotplot2DSets()[0].at(Data::PlotPosition(0, 0)).x_channel, 0U);
    } else {
        EXPECT_EQ(plots.histogramSets()[0].size(), defaults.histogramSets()[0].size());
        EXPECT_EQ(plots.dotplot2DSets()[0].size(), defaults.dotplot2DSets()[0].size());
    }

    EXPECT_EQ(experiment.hasRegulatoryData(), false);
    EXPECT_EQ(experiment.recordUid(), n >= 23 ? QStringLiteral("0f8e7c6b-5a49-4e2d-9c1b-a0b1c2d3e4f5") : QString());

    ASSERT_EQ(experiment.chamberCount(), 2U);
    const Data::Chamber& chamber = experiment.chamber(Index(0));
    EXPECT_EQ(chamber.fullId(), L"C1-A1");
    EXPECT_EQ(chamber.sampleName(), L"Sample");
    EXPECT_EQ(chamber.channelSamples().at(4).referenceConcentration, boost::optional<double>(12.5));
    EXPECT_EQ(chamber.channelSamples().at(4).dilution, 2.0);
    ASSERT_EQ(chamber.dropletCount(), 1U);
    EXPECT_EQ(chamber.droplets()[0].position, (Vostra::LibUtils::Point<std::int32_t, 2>(-1, 4)));
    EXPECT_EQ(chamber.droplets()[0].fluorescence.at(4), 33U);
    EXPECT_EQ(chamber.artifacts(), (Data::ArtifactPositions{{5, 6}}));
    EXPECT_EQ(chamber.position(), 7U);
    EXPECT_EQ(chamber.subPosition(), n >= 19 ? 3U : 0U);
    EXPECT_EQ(chamber.source(), L"/data/run.zvx");
    ASSERT_TRUE(chamber.hasImage(4));
    EXPECT_EQ(chamber.image(4).size(), QSize(3, 2));
    EXPECT_EQ(qGray(chamber.image(4).pixel(1, 1)), 120);
    EXPECT_FALSE(experiment.chamber(Index(1)).hasImage(0));
    EXPECT_EQ(chamber.quality().generalFlag, L"Yellow");
    EXPECT_EQ(chamber.quality().flags.at(L"focus"), std::make_pair(std::wstring(L"Green"), std::wstring(L"0.9")));
    EXPECT_EQ(chamber.validity(), n >= 23 ? 1 : 0);

    const Data::ExperimentDetails& details = chamber.details();
    EXPECT_EQ(details.experimentId, L"EXP-1");
    EXPECT_EQ(details.userName, L"ana");
    EXPECT_EQ(details.holderPositionNo, 2U);
    EXPECT_EQ(details.chipPositionNo, 3U);
    EXPECT_EQ(details.softwareCommercialName, n >= 23 ? L"Vexor Reader" : L"");
    EXPECT_EQ(details.chipType.has_value(), n >= 22);
    EXPECT_EQ(details.scannerType, n >= 22 ? L"Kavri3" : L"N/A");
    EXPECT_EQ(details.mixName, n >= 22 ? L"Mix" : L"N/A");
    EXPECT_EQ(details.chipHolderId, n >= 22 ? L"H-1" : L"N/A");
    EXPECT_EQ(details.isOfficialTemplate, n >= 22);

    ASSERT_EQ(content.exclusionPolygons.size(), 2U);
    ASSERT_EQ(content.exclusionPolygons[0].size(), 1U);
    EXPECT_EQ(content.exclusionPolygons[0][0].vertices().size(), 4U) << "closed ring";
    EXPECT_TRUE(content.exclusionPolygons[1].empty());

    // Below 20 the configuration's channels are named after the experiment's; the reference
    // channel only doubles when the channels were renumbered, which {0, 2, 4} are not.
    const auto& configChannels = experiment.config().channels;
    if (n < 20) {
        ASSERT_EQ(configChannels.size(), 3U);
        EXPECT_EQ(configChannels.at(2).name, "Chan2-F2");
        EXPECT_FALSE(configChannels.at(2).m_drop_fluo_min);
    } else {
        ASSERT_EQ(configChannels.size(), 1U);
        EXPECT_EQ(configChannels.at(0).name, "FAM");
    }
    EXPECT_EQ(experiment.config().m_reference_channel, 1U);
}

INSTANTIATE_TEST_SUITE_P(Zvr, EveryFormat, ::testing::Range<qint64>(15, 24));

TEST(ZvrFormats, AnEmptyScannerTypeReadsAsKavri3AndAnUnknownChipTypeAsMorvanth)
{
    ZvrFixture::File file;
    file.version = 22;
    file.chambers[0].scannerType.clear();
    file.chambers[0].chipType = QStringLiteral("N/A");
    const auto content = parseZvr(ZvrFixture::bytes(file));
    EXPECT_EQ(content.experiment.chamber(Index(0)).details().scannerType, L"Kavri3");
    EXPECT_FALSE(content.experiment.chamber(Index(0)).details().chipType);
}

TEST(ZvrFormats, LegacyColourIdsBecomeTheProgramsColoursInEveryFormat)
{
    for (qint64 version : {15, 23}) {
        for (const auto& [stored, read] : std::vector<std::pair<QString, std::wstring>>{
                 {"#FF00FF00", L"#67B32E"}, {"#FF0000FF", L"#2B4B9B"}, {"#FFFF0000", L"#E52620"},
                 {"#ff00ff00", L"#ff00ff00"}, {"#FF188818", L"#FF188818"}}) {
            ZvrFixture::File file;
            file.version = version;
            file.colorId = stored;
            EXPECT_EQ(parseZvr(ZvrFixture::bytes(file)).experiment.channels().at(0).color, read)
                << version << " " << stored.toStdString();
        }
    }
}

TEST(ZvrFormats, APositionBeyondTheSignedRangeBeforeFormat19GivesGroup0)
{
    for (const auto& [stored, group] : std::vector<std::pair<quint64, std::uint64_t>>{
             {7, 7}, {2147483647, 2147483647}, {2147483648ULL, 0}, {4294967295ULL, 0}, {~0ULL, 0}}) {
        ZvrFixture::File file;
        file.version = 18;
        file.chambers[0].group = stored;
        const auto content = parseZvr(ZvrFixture::bytes(file));
        EXPECT_EQ(content.experiment.chamber(Index(0)).position(), group) << stored;
        EXPECT_EQ(content.experiment.chamber(Index(0)).subPosition(), 0U);
    }
}

TEST(ZvrFormats, CommonThresholdsTakeTheLastChambersValues)
{
    ZvrFixture::File file;
    file.chambers.resize(2);
    file.chambers[1].chamberId = QStringLiteral("A2");
    file.thresholdZoning.common = true;
    file.thresholdZoning.thresholds = {{{0, 1}, {2, 2}, {4, 3}}, {{0, 40}, {2, 50}, {4, 60}}};
    const auto content = parseZvr(ZvrFixture::bytes(file));
    for (std::size_t chamber = 0; chamber < 2; ++chamber) {
        EXPECT_EQ(content.experiment.thresholds().thresholdsOfChamber(chamber),
                  (std::map<std::size_t, std::size_t>{{0, 40}, {2, 50}, {4, 60}}));
    }
}

TEST(ZvrFormats, APlotListWithoutPagesGivesTheDefaultsForAllThreeKinds)
{
    ZvrFixture::File file;
    file.version = 21;
    file.histogramPages = 2;
    file.dotplot1DPages = 0;
    const auto plots = parseZvr(ZvrFixture::bytes(file)).experiment.plotSets();
    const auto defaults = Data::makeDefaultPlotSets({0, 2, 4});
    EXPECT_EQ(plots.histogramSets().size(), defaults.histogramSets().size());
    EXPECT_EQ(plots.dotplot1DSets().size(), defaults.dotplot1DSets().size());
    EXPECT_EQ(plots.dotplot2DSets()[0].size(), defaults.dotplot2DSets()[0].size());
}

} // namespace
