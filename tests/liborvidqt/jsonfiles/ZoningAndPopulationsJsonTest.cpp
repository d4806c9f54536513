#include "liborvidqt/io/JsonTextLimit.h"
#include "liborvidqt/io/ZoningAndPopulationsJson.h"

#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Vostra::LibOrvidQt;
using Vostra::LibOrvid::Index;
using Population::PopulationHolder;
using Ids = std::vector<std::size_t>;
using Thresholds = std::map<std::size_t, std::size_t>;

Population::Population population(Ids zones, const char* name, QColor color)
{
    return Population::Population(std::move(zones), QString::fromUtf8(name), color);
}

const Population::Population& populationAt(const ZoningAndPopulations& value, std::size_t i)
{
    return value.populations.at(Population::Index(i));
}

const Zoning::PosNegThreshold& thresholdsOf(const ZoningAndPopulations& value)
{
    return boost::get<Zoning::PosNegThreshold>(value.zoning);
}

const Zoning::Polygons& polygonsOf(const ZoningAndPopulations& value)
{
    return boost::get<Zoning::Polygons>(value.zoning);
}

// A threshold zoning document over `channels` and `thresholds` (JSON texts) with one
// population of the given zone list.
std::string thresholdDocument(const std::string& channels, const std::string& thresholds,
                              const std::string& zones = "[]")
{
    return R"({"version": "1.0", "zoning": {"type": "PosNegThreshold", "are_values_locked_together": true,)"
           R"( "channels": )" + channels + R"(, "thresholds": )" + thresholds + R"(}, "populations": [)"
           R"({"name": "P", "color": "#00ff00", "zones": )" + zones + R"(, "m_has_specific_negative_zones": false}]})";
}

// A polygon zoning on channels [0, 1] with two zones, and the given populations.
std::string polygonDocument(const std::string& populations)
{
    return R"({"zoning": {"type": "Polygons", "are_values_locked_together": false, "channels": [0, 1], "zones": [)"
           R"({"x_channel": 0, "y_channel": 1, "polygon": [{"x": 1, "y": 2}, {"x": 3.5, "y": 4}, {"x": 1, "y": 6}]},)"
           R"({"x_channel": 1, "y_channel": 0, "polygon": []}]}, "populations": )" + populations + "}";
}

// Unlocked, two chambers of different thresholds: only the written chamber's reach the file.
TEST(ZoningAndPopulationsJson, WritesThresholdZoningOfOneChamberInTheFileLayout)
{
    Zoning::PosNegThreshold zoning({2, 0}, 2, false);
    zoning.setThreshold(0, 0, 100);
    zoning.setThreshold(2, 0, 200);
    zoning.setThreshold(0, 1, 1200);
    zoning.setThreshold(2, 1, 3400);
    const ZoningAndPopulations value{zoning, PopulationHolder({population({1, 3}, "FAM+", QColor(255, 0, 0))})};

    const std::string expected = R"({
    "populations": [
        {
            "color": "#ff0000",
            "m_has_specific_negative_zones": false,
            "name": "FAM+",
            "zones": [
                1,
                3
            ]
        }
    ],
    "version": "1.0",
    "zoning": {
        "are_values_locked_together": false,
        "channels": [
            0,
            2
        ],
        "thresholds": [
            1200,
            3400
        ],
        "type": "PosNegThreshold"
    }
})";
    const std::string written = IO::writeZoningAndPopulationsJson(value, Index(1));
    EXPECT_EQ(written, expected);

    const auto read = IO::readZoningAndPopulationsJson(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(thresholdsOf(*read).chamberCount(), 1U);
    EXPECT_FALSE(thresholdsOf(*read).areValuesLockedTogether());
    EXPECT_EQ(thresholdsOf(*read).thresholdsOfChamber(0), (Thresholds{{0, 1200}, {2, 3400}}));
    ASSERT_EQ(read->populations.size(), 1U);
    EXPECT_EQ(populationAt(*read, 0).name, "FAM+");
    EXPECT_EQ(populationAt(*read, 0).zones, (Ids{1, 3}));
}

// Channel list in stored order, whole coordinates with ".0", a name beyond ASCII as it is, an
// empty negative list kept with its flag, a negative list without the flag left out.
TEST(ZoningAndPopulationsJson, WritesPolygonZoningAndReadsItBackTheSame)
{
    Zoning::Polygons zoning({2, 0}, 1, true);
    zoning.addZone(2, 0, QPolygonF({QPointF(25000, 10.5), QPointF(30000, 12), QPointF(26000, 20)}));
    zoning.addZone(0, 2, QPolygonF());
    auto specific = population({0}, "Zone \xc3\xa9t\xc3\xa9", QColor("#1ca3a8"));
    specific.m_has_specific_negative_zones = true;
    auto general = population({1}, "B", QColor(0, 0, 0));
    general.negative_zones = {0};
    const ZoningAndPopulations value{zoning, PopulationHolder({specific, general})};

    const std::string expected = R"({
    "populations": [
        {
            "color": "#1ca3a8",
            "m_has_specific_negative_zones": true,
            "name": "Zone )" "\xc3\xa9t\xc3\xa9" R"(",
            "negative_zones": [],
            "zones": [
                0
            ]
        },
        {
            "color": "#000000",
            "m_has_specific_negative_zones": false,
            "name": "B",
            "zones": [
                1
            ]
        }
    ],
    "version": "1.0",
    "zoning": {
        "are_values_locked_together": true,
        "channels": [
            2,
            0
        ],
        "type": "Polygons",
        "zones": [
            {
                "polygon": [
                    {
                        "x": 25000.0,
                        "y": 10.5
                    },
                    {
                        "x": 30000.0,
                        "y": 12.0
                    },
                    {
                        "x": 26000.0,
                        "y": 20.0
                    }
                ],
                "x_channel": 2,
                "y_channel": 0
            },
            {
                "polygon": [],
                "x_channel": 0,
                "y_channel": 2
            }
        ]
    }
})";
    const std::string written = IO::writeZoningAndPopulationsJson(value, Index(0));
    EXPECT_EQ(written, expected);

    const auto read = IO::readZoningAndPopulationsJson(written);
    ASSERT_TRUE(read);
    const auto& polygons = polygonsOf(*read);
    EXPECT_EQ(polygons.channels(), (Ids{2, 0}));
    EXPECT_EQ(polygons.chamberCount(), 1U);
    EXPECT_TRUE(polygons.areValuesLockedTogether());
    ASSERT_EQ(polygons.channelPairCount(), 2U);
    EXPECT_EQ(polygons.channelPair(0), Zoning::ChannelPair(2U, 0U));
    EXPECT_EQ(polygons.polygon(0, 0, polygons.channelPair(0)), zoning.polygon(0, 0, zoning.channelPair(0)));
    EXPECT_EQ(polygons.channelPair(1), Zoning::ChannelPair(0U, 2U));
    EXPECT_TRUE(polygons.polygon(1, 0, polygons.channelPair(1)).isEmpty());
    ASSERT_EQ(read->populations.size(), 2U);
    EXPECT_EQ(populationAt(*read, 0).name, QString::fromUtf8("Zone \xc3\xa9t\xc3\xa9"));
    EXPECT_TRUE(populationAt(*read, 0).m_has_specific_negative_zones);
    EXPECT_TRUE(populationAt(*read, 0).negative_zones.empty());
    EXPECT_FALSE(populationAt(*read, 1).m_has_specific_negative_zones);
    EXPECT_TRUE(populationAt(*read, 1).negative_zones.empty());
    EXPECT_EQ(IO::writeZoningAndPopulationsJson(*read, Index(0)), expected);
}

// Each threshold belongs to the channel at its position; zone bit 0 stands for the lowest id.
TEST(ZoningAndPopulationsJson, ThresholdsFollowTheirChannelsAndAreWrittenInAscendingChannelOrder)
{
    const auto read = IO::readZoningAndPopulationsJson(thresholdDocument("[2, 0, 1]", "[5, 6, 7]"));
    ASSERT_TRUE(read);
    EXPECT_EQ(thresholdsOf(*read).thresholdsOfChamber(0), (Thresholds{{0, 6}, {1, 7}, {2, 5}}));
    const std::string written = IO::writeZoningAndPopulationsJson(*read, Index(0));
    EXPECT_NE(written.find(R"("channels": [
            0,
            1,
            2
        ],
        "thresholds": [
            6,
            7,
            5
        ],)"),
              std::string::npos)
        << written;

    // A channel listed twice keeps the later threshold and counts once.
    const auto twice = IO::readZoningAndPopulationsJson(thresholdDocument("[1, 1]", "[5, 9]", "[1]"));
    ASSERT_TRUE(twice);
    EXPECT_EQ(thresholdsOf(*twice).thresholdsOfChamber(0), (Thresholds{{1, 9}}));
}

// Zone ids must be below 2^n for n threshold channels, below the polygon count for polygons.
TEST(ZoningAndPopulationsJson, ZoneIdsBeyondTheZoneCountMakeTheResultEmpty)
{
    const struct {
        std::string document;
        bool accepted;
    } cases[] = {
        {thresholdDocument("[0, 1]", "[1200, 3400]", "[3]"), true},
        {thresholdDocument("[0, 1]", "[1200, 3400]", "[4]"), false},
        {thresholdDocument("[0, 1]", "[1200, 3400]", "[3.7]"), true},
        {thresholdDocument("[]", "[]", "[0]"), true},
        {thresholdDocument("[]", "[]", "[1]"), false},
        {thresholdDocument("[0, 1]", "[1, 2]", "[-1]"), false},
        {polygonDocument(R"([{"name": "P", "color": "red", "zones": [0, 1], "m_has_specific_negative_zones": false}])"),
         true},
        {polygonDocument(R"([{"name": "P", "color": "red", "zones": [2], "m_has_specific_negative_zones": false}])"),
         false},
        {polygonDocument(
             R"([{"name": "P", "color": "red", "zones": [0], "m_has_specific_negative_zones": true, "negative_zones": [2]}])"),
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<bool>(IO::readZoningAndPopulationsJson(c.document)), c.accepted) << c.document;
    }
    const auto threshold = IO::readZoningAndPopulationsJson(thresholdDocument("[0, 1]", "[1200, 3400]", "[3.7]"));
    ASSERT_TRUE(threshold);
    EXPECT_EQ(populationAt(*threshold, 0).zones, (Ids{3}));
    EXPECT_EQ(thresholdsOf(*threshold).thresholdsOfChamber(0), (Thresholds{{0, 1200}, {1, 3400}}));
}

TEST(ZoningAndPopulationsJson, IncompleteOrInconsistentDocumentsGiveAnEmptyResult)
{
    const std::string population = R"({"name": "P", "color": "red", "zones": [], "m_has_specific_negative_zones": false})";
    const std::string zoning = R"({"type": "PosNegThreshold", "are_values_locked_together": true, "channels": [0], "thresholds": [1]})";
    const std::string cases[] = {
        "",
        "[]",
        R"({"zoning": )" + zoning + "}",
        R"({"zoning": )" + zoning + R"(, "populations": {}})",
        R"({"populations": []})",
        R"({"zoning": [], "populations": []})",
        R"({"zoning": )" + zoning + R"(, "populations": []} // comment)",
        R"({"zoning": )" + zoning + R"(, "populations": [],})",
        R"({"zoning": )" + zoning + R"(, "populations": []} x)",
        R"({"zoning": {"type": "posnegthreshold", "are_values_locked_together": true, "channels": [0], "thresholds": [1]}, "populations": []})",
        R"({"zoning": {"type": "Thresholds", "are_values_locked_together": true, "channels": [0], "thresholds": [1]}, "populations": []})",
        R"({"zoning": {"type": 1, "are_values_locked_together": true, "channels": [0], "thresholds": [1]}, "populations": []})",
        R"({"zoning": {"are_values_locked_together": true, "channels": [0], "thresholds": [1]}, "populations": []})",
        R"({"zoning": {"type": "PosNegThreshold", "are_values_locked_together": 1, "channels": [0], "thresholds": [1]}, "populations": []})",
        R"({"zoning": {"type": "PosNegThreshold", "channels": [0], "thresholds": [1]}, "populations": []})",
        R"({"zoning": {"type": "PosNegThreshold", "are_values_locked_together": true, "channels": 0, "thresholds": [1]}, "populations": []})",
        R"({"zoning": {"type": "PosNegThreshold", "are_values_locked_together": true, "channels": [0, 1], "thresholds": [1200]}, "populations": []})",
        R"({"zoning": {"type": "PosNegThreshold", "are_values_locked_together": true, "channels": [0, 1, 2, 3, 4, 5, 6], "thresholds": [1, 1, 1, 1, 1, 1, 1]}, "populations": []})",
        R"({"zoning": {"type": "PosNegThreshold", "are_values_locked_together": true, "channels": [0], "thresholds": [1e300]}, "populations": []})",
        R"({"zoning": {"type": "Polygons", "are_values_locked_together": true, "channels": [0, 1, 2, 3, 4, 5, 6], "zones": []}, "populations": []})",
        R"({"zoning": {"type": "Polygons", "are_values_locked_together": true, "channels": [0, 1, 2], "zones": [{"x_channel": 5, "y_channel": 1, "polygon": []}]}, "populations": []})",
        R"({"zoning": {"type": "Polygons", "are_values_locked_together": true, "channels": [0, 1], "zones": [{"x_channel": 0, "y_channel": 1, "polygon": [{"x": 10.5}]}]}, "populations": []})",
        R"({"zoning": {"type": "Polygons", "are_values_locked_together": true, "channels": [0, 1], "zones": [{"x_channel": 0, "y_channel": 1, "polygon": [{"x": "10", "y": 1}]}]}, "populations": []})",
        R"({"zoning": {"type": "Polygons", "are_values_locked_together": true, "channels": [0, 1], "zones": [{"x_channel": 0, "y_channel": 1, "polygon": [[1, 2]]}]}, "populations": []})",
        R"({"zoning": {"type": "Polygons", "are_values_locked_together": true, "channels": [0, 1], "zones": [{"x_channel": 0, "polygon": []}]}, "populations": []})",
        R"({"zoning": {"type": "Polygons", "are_values_locked_together": true, "channels": [0, 1], "zones": [1]}, "populations": []})",
        R"({"zoning": {"type": "Polygons", "are_values_locked_together": true, "channels": [0, 1]}, "populations": []})",
        R"({"zoning": )" + zoning + R"(, "populations": [1, )" + population + "]}",
        R"({"zoning": )" + zoning + R"(, "populations": [)" + population + ", []]}",
        R"({"zoning": )" + zoning + R"(, "populations": [{"name": "P", "color": "red", "zones": [], "m_has_specific_negative_zones": true}]})",
        R"({"zoning": )" + zoning + R"(, "populations": [{"name": "P", "color": "red", "zones": [], "m_has_specific_negative_zones": false, "negative_zones": [1]}]})",
        R"({"zoning": )" + zoning + R"(, "populations": [{"name": "P", "color": "red", "m_has_specific_negative_zones": false}]})",
        R"({"zoning": )" + zoning + R"(, "populations": [{"name": 7, "color": "red", "zones": [], "m_has_specific_negative_zones": false}]})",
        R"({"zoning": )" + zoning + R"(, "populations": [{"name": "P", "color": "red", "zones": ["1"], "m_has_specific_negative_zones": false}]})",
    };
    for (const auto& document : cases) {
        EXPECT_FALSE(IO::readZoningAndPopulationsJson(document)) << document;
    }
}

TEST(ZoningAndPopulationsJson, TypeAndSyntaxErrorsGoToTheLog)
{
    const struct {
        std::string document;
        std::wstring message;
    } cases[] = {
        {R"({"zoning": {"type": 1}, "populations": []})", L"type must be string, but is number"},
        {polygonDocument(R"([{"name": "P", "color": "red", "zones": [], "m_has_specific_negative_zones": "no"}])"),
         L"type must be boolean, but is string"},
        {R"({"zoning": {"type": "Polygons", "are_values_locked_together": true, "channels": [0, 1], "zones": [{"x_channel": 0, "y_channel": 1, "polygon": [{"x": "10", "y": 1}]}]}, "populations": []})",
         L"type must be number, but is string"},
        {"{\"zoning\": \"\xff\"}", L"syntax error"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(IO::readZoningAndPopulationsJson(c.document));
        EXPECT_EQ(log.count(c.message), 1U) << c.document;
    }
    // Without a zoning the populations are never read, so their type error goes unreported.
    LogCapture log;
    EXPECT_FALSE(IO::readZoningAndPopulationsJson(R"({"populations": [{"name": 7}]})"));
    EXPECT_TRUE(log.text().empty());
}

// "version" is never looked at, members come in any order, and unknown members are ignored.
TEST(ZoningAndPopulationsJson, VersionMemberOrderAndUnknownMembersDoNotMatter)
{
    const std::string zoning = R"("zoning": {"thresholds": [1200, 3400], "extra": {"a": 1}, "channels": [0, 1], "type": "PosNegThreshold", "are_values_locked_together": true})";
    const std::string populations = R"("populations": [{"zones": [3], "m_has_specific_negative_zones": false, "color": "red", "name": "P", "note": 1}])";
    for (const std::string version : {R"("version": "1.0", )", R"("version": "2.0", )", R"("version": 7, )", ""}) {
        const auto read = IO::readZoningAndPopulationsJson("{" + version + populations + ", " + zoning + "}");
        ASSERT_TRUE(read) << version;
        EXPECT_EQ(thresholdsOf(*read).thresholdsOfChamber(0), (Thresholds{{0, 1200}, {1, 3400}}));
        EXPECT_EQ(populationAt(*read, 0).zones, (Ids{3}));
    }
    const auto empty = IO::readZoningAndPopulationsJson(R"({"populations": [], )" + zoning + "}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->populations.size(), 0U);
}

// Qt's colour names: the alpha part of the eight-digit form is read and not written back; a text
// that names no colour gives an invalid colour and keeps the population.
TEST(ZoningAndPopulationsJson, ColoursAreReadAsQtColourNamesAndWrittenWithoutAlpha)
{
    const auto read = IO::readZoningAndPopulationsJson(polygonDocument(
        R"([{"name": "A", "color": "#80ff0000", "zones": [], "m_has_specific_negative_zones": false},)"
        R"( {"name": "B", "color": "no colour", "zones": [], "m_has_specific_negative_zones": false},)"
        R"( {"name": "C", "color": "teal", "zones": [], "m_has_specific_negative_zones": false}])"));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->populations.size(), 3U);
    EXPECT_EQ(populationAt(*read, 0).color, QColor(255, 0, 0, 128));
    EXPECT_FALSE(populationAt(*read, 1).color.isValid());
    EXPECT_EQ(populationAt(*read, 2).color, QColor(0, 128, 128));
    const std::string written = IO::writeZoningAndPopulationsJson(*read, Index(0));
    EXPECT_NE(written.find(R"("color": "#ff0000",)"), std::string::npos) << written;
    const auto again = IO::readZoningAndPopulationsJson(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(populationAt(*again, 0).color, QColor(255, 0, 0));
}

TEST(ZoningAndPopulationsJson, TextsOverTheSizeLimitAreRefusedUnread)
{
    std::string document = thresholdDocument("[0]", "[1]");
    ASSERT_TRUE(IO::readZoningAndPopulationsJson(document));
    document.append(IO::maximumJsonTextSize - document.size(), ' ');
    EXPECT_TRUE(IO::readZoningAndPopulationsJson(document));
    document.push_back(' ');
    EXPECT_FALSE(IO::readZoningAndPopulationsJson(document));
}

// A zoning without chambers has no per-chamber values; its file holds zeros and empty polygons.
TEST(ZoningAndPopulationsJson, ZoningWithoutChambersIsWrittenWithNeutralValues)
{
    const auto thresholds = IO::readZoningAndPopulationsJson(
        IO::writeZoningAndPopulationsJson({Zoning::PosNegThreshold({0, 1}, 0, true), PopulationHolder()}, Index(0)));
    ASSERT_TRUE(thresholds);
    EXPECT_EQ(thresholdsOf(*thresholds).thresholdsOfChamber(0), (Thresholds{{0, 0}, {1, 0}}));

    Zoning::Polygons polygons({0, 1}, 0, true);
    polygons.addZone(0, 1, QPolygonF({QPointF(1, 2)}));
    const auto read = IO::readZoningAndPopulationsJson(IO::writeZoningAndPopulationsJson({polygons, PopulationHolder()}, Index(0)));
    ASSERT_TRUE(read);
    ASSERT_EQ(polygonsOf(*read).channelPairCount(), 1U);
    EXPECT_TRUE(polygonsOf(*read).polygon(0, 0, Zoning::ChannelPair(0U, 1U)).isEmpty());
}

} // namespace
