#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/display/DotClassTable.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/zoning/Polygons.h"

#include "datamodelsupport/ExperimentBuilder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Vostra::LibOrvidQt;
using Data::ExperimentDataSet;

std::unique_ptr<ExperimentDataSet> dataSetOver(const std::vector<std::size_t>& channels)
{
    auto dataSet = std::make_unique<ExperimentDataSet>();
    auto experiment = Vostra::TestSupport::experimentWithChambers(channels, 1);
    Vostra::LibOrvid::CompensationWithName none{L"", Vostra::LibOrvid::Compensation(experiment.channelCount())};
    dataSet->setExperiment(Data::ExperimentContent(std::move(experiment), std::move(none), {}));
    return dataSet;
}

const QColor highlight("#010203");

TEST(DotClasses, FullColorExperimentFollowsTheColourMode)
{
    const auto dataSet = dataSetOver({0, 2, 4});
    ASSERT_TRUE(dataSet->usesFullColorChannels());
    const auto& zoning = dataSet->experiment().zoning();
    // Zone 5: positive in channels 0 and 4.
    struct Case {
        int mode;
        int dimension;  // 1: channel x only
        std::size_t x, y;
        std::size_t zone;
        std::size_t expectedClass;
        const char* expectedColour;
    };
    const Case cases[] = {
        {EightColors, 2, 0, 2, 5, 6, "#A6539B"},
        {EightColors, 1, 2, 0, 5, 6, "#A6539B"},
        {FourColors, 2, 0, 2, 5, 2, "#2B4B9B"},
        {FourColors, 2, 2, 4, 5, 5, "#E52620"},
        {FourColors, 2, 0, 4, 5, 6, "#A6539B"},
        {TwoColors, 1, 4, 0, 5, 5, "#E52620"},
        {TwoColors, 1, 2, 0, 5, 1, "#4B4F5D"},
        {TwoColors, 2, 0, 2, 7, 8, "#B2B2B2"},
        {TwoColors, 1, 3, 0, 7, 1, "#4B4F5D"},  // a channel the experiment lacks
    };
    for (const auto& c : cases) {
        std::size_t dot = 0;
        QColor colour;
        if (c.dimension == 1) {
            dot = dotClass(DotClassifier1d(dataSet.get(), c.mode, {c.zone}, c.x, {}), zoning);
            colour = dotColor1d(*dataSet, dot, c.x, highlight);
        } else {
            dot = dotClass(DotClassifier2d(dataSet.get(), c.mode, {c.zone}, c.x, c.y, {}), zoning);
            colour = dotColor2d(*dataSet, dot, c.x, c.y, highlight);
        }
        EXPECT_EQ(dot, c.expectedClass) << "mode " << c.mode << " x " << c.x << " y " << c.y;
        EXPECT_EQ(colour, QColor(c.expectedColour)) << "mode " << c.mode << " x " << c.x << " y " << c.y;
    }
}

TEST(DotClasses, OtherExperimentsShowQuadrantsInChannelColours)
{
    const auto dataSet = dataSetOver({1, 3});
    const auto& zoning = dataSet->experiment().zoning();
    // Zone codes over channels 1 (bit 0) and 3 (bit 1).
    EXPECT_EQ(dotClass(DotClassifier2d(dataSet.get(), EightColors, {3}, 1, 3, {}), zoning), 4u);
    EXPECT_EQ(dotColor2d(*dataSet, 4, 1, 3, highlight), QColor("#B2B2B2"));
    EXPECT_EQ(dotClass(DotClassifier2d(dataSet.get(), EightColors, {2}, 1, 3, {}), zoning), 3u);
    EXPECT_EQ(dotColor2d(*dataSet, 3, 1, 3, highlight), dataSet->channelColor(3));
    EXPECT_EQ(dotClass(DotClassifier2d(dataSet.get(), FourColors, {1}, 1, 3, {}), zoning), 2u);
    EXPECT_EQ(dotColor2d(*dataSet, 2, 1, 3, highlight), dataSet->channelColor(1));
    EXPECT_EQ(dotClass(DotClassifier2d(dataSet.get(), FourColors, {3}, 1, 4, {}), zoning), 1u);

    EXPECT_EQ(dotClass(DotClassifier1d(dataSet.get(), TwoColors, {2}, 3, {}), zoning), 2u);
    EXPECT_EQ(dotColor1d(*dataSet, 2, 3, highlight), dataSet->channelColor(3));
    EXPECT_EQ(dotClass(DotClassifier1d(dataSet.get(), TwoColors, {2}, 1, {}), zoning), 1u);
    EXPECT_EQ(dotColor1d(*dataSet, 1, 1, highlight), QColor("#4B4F5D"));
    EXPECT_EQ(dotColor1d(*dataSet, 0, 1, highlight), highlight);
}

TEST(DotClasses, PopulationSelectionAndPolygonZoningTellOnlyTheSelectedPopulation)
{
    const auto dataSet = dataSetOver({1, 3});
    const Zoning::Zoning& thresholds = dataSet->experiment().zoning();
    for (std::size_t zone = 0; zone < 4; ++zone) {
        EXPECT_EQ(dotClass(DotClassifier2d(dataSet.get(), PopulationSelectionColors, {zone}, 1, 3, {}), thresholds), 1u)
            << "nothing selected";
    }
    EXPECT_EQ(dotClass(DotClassifier1d(dataSet.get(), PopulationSelectionColors, {2}, 1, {2, 3}), thresholds), 0u);
    EXPECT_EQ(dotClass(DotClassifier2d(dataSet.get(), PopulationSelectionColors, {1}, 1, 3, {2, 3}), thresholds), 1u);

    const Zoning::Zoning polygons = Zoning::Polygons({1, 3}, 1, false);
    for (int mode : {EightColors, FourColors, TwoColors}) {
        EXPECT_EQ(dotClass(DotClassifier2d(dataSet.get(), mode, {}, 1, 3, {0}), polygons), 1u) << "in no zone";
        EXPECT_EQ(dotClass(DotClassifier2d(dataSet.get(), mode, {4, 0}, 1, 3, {0}), polygons), 0u);
        EXPECT_EQ(dotClass(DotClassifier1d(dataSet.get(), mode, {4}, 1, {0}), polygons), 1u);
    }
}

Vostra::LibOrvid::ZoneList zones(std::initializer_list<std::uint64_t> ids)
{
    return Vostra::LibOrvid::ZoneList(ids.begin(), ids.end());
}

// Every zone code, colour mode, channel choice and selection: the table gives the class the
// classifiers give.
TEST(DotClassTable, GivesTheClassifiersClassForEveryCodeAndColourMode)
{
    const std::vector<std::vector<std::size_t>> experiments{{0, 2, 4}, {1, 3}, {0, 1, 2, 3, 4, 5}};
    const std::vector<std::vector<std::size_t>> selections{{}, {0}, {3, 5}};
    for (const auto& channels : experiments) {
        const auto dataSet = dataSetOver(channels);
        for (const int mode : {EightColors, FourColors, TwoColors, PopulationSelectionColors}) {
            for (const auto& selected : selections) {
                for (const auto x : channels) {
                    for (const auto y : {channels.front(), channels.back(), std::size_t{9}}) {
                        const auto table = DotClassTable::for2d(*dataSet, mode, x, y, selected, false);
                        const auto single = DotClassTable::for1d(*dataSet, mode, x, selected, false);
                        for (std::size_t code = 0; code < (std::size_t{1} << channels.size()); ++code) {
                            EXPECT_EQ(table.classOf(zones({code})),
                                      DotClassifier2d(dataSet.get(), mode, {code}, x, y, selected).classOf())
                                << "2-D mode " << mode << " code " << code << " x " << x << " y " << y;
                            EXPECT_EQ(single.classOf(zones({code})),
                                      DotClassifier1d(dataSet.get(), mode, {code}, x, selected).classOf())
                                << "1-D mode " << mode << " code " << code << " channel " << x;
                        }
                    }
                }
            }
        }
    }
}

TEST(DotClassTable, PolygonZoningMarksTheDropletsOfTheSelectedZones)
{
    const auto dataSet = dataSetOver({0, 1});
    const std::vector<std::size_t> selected{2, 4};
    const auto table = DotClassTable::for2d(*dataSet, EightColors, 0, 1, selected, true);
    const std::vector<Vostra::LibOrvid::ZoneList> cases{zones({}), zones({0}), zones({2}), zones({1, 4}), zones({7, 9})};
    for (const auto& droplet : cases) {
        const std::vector<std::size_t> ids(droplet.begin(), droplet.end());
        EXPECT_EQ(table.classOf(droplet), DotClassifier2d(dataSet.get(), EightColors, ids, 0, 1, selected).populationClass());
    }
    EXPECT_EQ(DotClassTable::for1d(*dataSet, TwoColors, 0, {}, true).classOf(zones({0})), 1u);
}

TEST(DotClassTable, CodesBeyondTheChannelsAndDropletsWithoutZone)
{
    const auto dataSet = dataSetOver({0, 2, 4});
    const auto table = DotClassTable::for2d(*dataSet, EightColors, 0, 2, {}, false);
    // The zoning never gives such a code; it still gets the classifier's class.
    EXPECT_EQ(table.classOf(zones({8})), DotClassifier2d(dataSet.get(), EightColors, {8}, 0, 2, {}).classOf());
    // A droplet the zoning has not reached yet takes the default class instead of failing.
    EXPECT_EQ(table.classOf(zones({})), 1u);
}

TEST(DotClassTable, TablesOfDifferentInputsDiffer)
{
    const auto dataSet = dataSetOver({0, 1});
    const auto table = DotClassTable::for2d(*dataSet, EightColors, 0, 1, {}, false);
    EXPECT_EQ(table, DotClassTable::for2d(*dataSet, EightColors, 0, 1, {}, false));
    EXPECT_NE(table, DotClassTable::for2d(*dataSet, FourColors, 0, 1, {}, false));
    EXPECT_NE(table, DotClassTable::for2d(*dataSet, EightColors, 1, 0, {}, false));
    EXPECT_NE(table, DotClassTable::for2d(*dataSet, EightColors, 0, 1, {1}, false));
    EXPECT_NE(table, DotClassTable::for2d(*dataSet, EightColors, 0, 1, {}, true));
}

} // namespace
