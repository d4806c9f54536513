#include "liborvid/analysis/Droplet.h"
#include "liborvid/analysis/DataModelDroplet.h"
#include "liborvid/analysis/QualityCriteria.h"

#include <gtest/gtest.h>

using Vostra::LibOrvid::Class;
using Vostra::LibOrvid::DropletWithZones;
using namespace Vostra::LibOrvid::Analysis;

namespace {

Droplet dropletWithStatus(std::int32_t status)
{
    return Droplet({}, status, {{0u, 1200.0}}, {{0u, Class::Positive}});
}

} // namespace

TEST(AnalysisDroplet, takesOverTheFeatureAndReadsItsChannels)
{
    Vostra::LibImageProcessing::Feature feature;
    feature.pixels = {{1u, 2u}, {2u, 2u}};
    feature.box.width = 16.0;
    feature.box.length = 25.0;
    const Droplet droplet(std::move(feature), 1, {{0u, 1200.0}, {2u, 40.0}},
                          {{0u, Class::Positive}, {2u, Class::Negative}});

    EXPECT_TRUE(feature.pixels.empty());
    EXPECT_EQ(droplet.pixels.size(), 2u);
    EXPECT_DOUBLE_EQ(droplet.radius(), 10.0);
    EXPECT_EQ(droplet.channelFluorescence(2), 40.0);
    EXPECT_TRUE(droplet.isPositive(0));
    EXPECT_FALSE(droplet.isPositive(2));
}

TEST(AnalysisDroplet, statusZeroIsNeitherValidNorRejected)
{
    struct Case {
        DropletStatus status;
        bool valid;
        bool rejected;
    };
    for (const Case c :
         {Case{DropletStatus::Undetermined, false, false}, Case{DropletStatus::Valid, true, false},
          Case{DropletStatus::Excluded, false, true}, Case{DropletStatus::PostAnalysisDensityTooLow, false, true}}) {
        const Droplet droplet = dropletWithStatus(statusCode(c.status));
        EXPECT_EQ(droplet.isValid(), c.valid) << statusCode(c.status);
        EXPECT_EQ(droplet.isRejected(), c.rejected) << statusCode(c.status);
    }
    EXPECT_EQ(statusCode(DropletStatus::Oil), 16);
    EXPECT_EQ(static_cast<std::int32_t>(Class::Undefined), 1);
}

TEST(AnalysisDropletDeath, missingChannelEndsTheProcess)
{
    const Droplet droplet = dropletWithStatus(1);
    EXPECT_DEATH(droplet.channelFluorescence(3), "precondition");
    EXPECT_DEATH(droplet.isPositive(3), "precondition");
}

TEST(DropletWithZones, copiesTheDropletAndTakesTheZones)
{
    Vostra::LibOrvid::Droplet droplet{{12, -3}, {{0u, 700u}}};
    Vostra::LibOrvid::ZoneList zones{4u, 9u};
    const DropletWithZones zoned(droplet, std::move(zones));
    EXPECT_TRUE(zones.empty());
    EXPECT_EQ(zoned.position, droplet.position);
    EXPECT_EQ(zoned.fluorescence, droplet.fluorescence);
    EXPECT_EQ(zoned.zones, (Vostra::LibOrvid::ZoneList{4u, 9u}));
}

TEST(QualityCriteria, setOverwritesAndGetRequiresBothKeys)
{
    QualityCriteria criteria;
    criteria.set(1, L"qc_focus", 0.2);
    criteria.set(1, L"qc_focus", 0.3);
    criteria.set(0, L"qc_dynamic_range_ratio", 2.0);
    EXPECT_EQ(criteria.get(1, L"qc_focus"), 0.3);
    EXPECT_EQ(criteria.get(0, L"qc_dynamic_range_ratio"), 2.0);
    EXPECT_DEATH(criteria.get(2, L"qc_focus"), "precondition");
    EXPECT_DEATH(criteria.get(1, L"qc_total_drop_number"), "precondition");
}

TEST(FluorescenceMap, keepsChannelsInOrderAndRefusesAMissingOneWithTheMapText)
{
    Vostra::LibOrvid::FluorescenceMap values;
    for (const std::size_t channel : {7u, 0u, 4u, 2u, 5u, 1u, 3u}) {
        values[channel] = 10 * channel;
    }
    std::vector<std::size_t> order;
    for (const auto& [channel, value] : values) {
        order.push_back(channel);
        EXPECT_EQ(value, 10 * channel);
    }
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 7}));
    try {
        (void)values.at(6);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }
}
