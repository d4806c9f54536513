/*
 * Pins down how an analysis configuration behaves as a value: what its defaults are, what counts
 * as equal, how its channel map is replaced and queried, and how chip types and text files turn
 * into wide text. Most tests start from a default-constructed Config, change a member or two and
 * compare the result with a fresh default, so a changed default can break tests that never mention
 * it. Each test builds its own objects, so they can run in any order.
 */
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/TextFile.h"
#include "libutils/MapKeys.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

using namespace Vostra::LibOrvid::Analysis;
using Channels = std::vector<std::uint64_t>;

TEST(Config, defaultsCompareEqualWhateverTheirName)
{
    Config other;
    // The name is left out of equality, so configs that differ only here still compare equal.
    other.name = L"other.yaml";
    EXPECT_EQ(Config(), other);
    EXPECT_EQ(Config().name, L"config.yaml");
    ASSERT_EQ(Config().channels.size(), 1U);
    EXPECT_EQ(Config().channels.at(0), ChannelConfig("FAM"));
}

TEST(Config, channelDetailsTakePartInEquality)
{
    Config renamed;
    renamed.channels.at(0).name = "HEX";
    EXPECT_NE(Config(), renamed);

    Config bounded;
    bounded.channels.at(0).m_drop_fluo_max = 0.0;
    EXPECT_NE(Config(), bounded);

    Config emptied;
    emptied.channels.clear();
    EXPECT_NE(Config(), emptied);
}

TEST(Config, optionalsAreEqualOnlyWhenBothUnsetOrBothEqual)
{
    Config set;
    // A stored zero is a set value and must not be confused with an unset optional.
    set.m_drop_area_min = 0.0;
    EXPECT_NE(Config(), set);
    Config same = set;
    EXPECT_EQ(set, same);
    // Floating-point comparison treats -0.0 and 0.0 as equal although their bits differ, so a
    // bytewise comparison would fail here.
    same.m_drop_area_min = -0.0;
    EXPECT_EQ(set, same);

    Config network;
    network.m_identification_neural_network = std::string("net.onnx");
    Config otherNetwork = network;
    otherNetwork.m_identification_neural_network = std::string("net2.onnx");
    EXPECT_NE(network, otherNetwork);
}

TEST(Config, nanInAnyNumberMakesACopyUnequal)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Config plain;
    plain.m_resolution = nan;
    // NaN is unequal even to itself, so the copy differs from its source although nothing was
    // changed.
    EXPECT_NE(plain, Config(plain));

    Config single;
    single.m_external_regularity_log_std = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(single, Config(single));

    Config optional;
    optional.m_chamber_location_binary_threshold = nan;
    EXPECT_NE(optional, Config(optional));

    Config channel;
    channel.channels.at(0).m_drop_fluo_min = nan;
    EXPECT_NE(channel, Config(channel));
}

TEST(Config, everyStoredMemberTakesPartInEquality)
{
    // One change per kind of member, including the last ones of the list.
    std::vector<Config> changed(6);
    changed[0].m_chip_type = ChipType::Tesk;
    changed[1].m_chamber_location_binary_threshold = 0.5;
    changed[2].m_ilvo_chamber_mask_draw_pillar_in_regular_mask = true;
    changed[3].m_external_regularity_log_size = 7;
    changed[4].m_oil_radius = 30;
    changed[5].m_chip_gaussian_sigma = 2.5;
    // An element left at its defaults would equal Config() and fail, so the vector's size must
    // match the number of changes above.
    for (const Config& config : changed) {
        EXPECT_NE(Config(), config);
    }
}

TEST(Config, moveAssignmentTakesOverTheChannels)
{
    Config source;
    source.m_identification_neural_network = std::string("net.onnx");
    // The reference copy has to be taken before the move, which empties the source's channels.
    const Config copy = source;
    Config target;
    // Without this, the target would already hold the same default channel as the source, and the
    // comparison could not show that the channels were transferred.
    target.channels.clear();
    target = std::move(source);
    EXPECT_EQ(target, copy);
    EXPECT_TRUE(source.channels.empty()); // NOLINT(bugprone-use-after-move)
}

TEST(Config, channelsDifferFromComparesInTheListsOrder)
{
    EXPECT_FALSE(Config().channelsDifferFrom({0}));
    EXPECT_TRUE(Config().channelsDifferFrom({}));
    EXPECT_TRUE(Config().channelsDifferFrom({0, 1}));

    Config twoChannels;
    twoChannels.resetChannels({0, 2});
    EXPECT_FALSE(twoChannels.channelsDifferFrom({0, 2}));
    // The same two channels in another order count as different: the keys come out ascending as 0,
    // 2, and the list is compared position by position.
    EXPECT_TRUE(twoChannels.channelsDifferFrom({2, 0}));
}

TEST(Config, analysedChannelsAddTheReferenceChannelOnce)
{
    // The default map holds only channel 0, so the 1 comes from the reference channel.
    EXPECT_EQ(Config().analysedChannels(), (Channels{0, 1}));

    Config config;
    config.resetChannels({3, 1});
    // Reference channel 1 is already in the map, so it appears once, and the result is sorted
    // whatever order the channels were given in.
    EXPECT_EQ(config.analysedChannels(), (Channels{1, 3}));
    config.m_reference_channel = 2;
    EXPECT_EQ(config.analysedChannels(), (Channels{1, 2, 3}));
    config.channels.clear();
    // The reference channel is analysed even when no channel is configured.
    EXPECT_EQ(config.analysedChannels(), (Channels{2}));
}

TEST(Config, marginIsTwoDiametersInPixelsTruncated)
{
    EXPECT_EQ(Config().marginInPixels(), 37U);
    Config config;
    config.m_resolution = 12.6;
    EXPECT_EQ(config.marginInPixels(), 20U);
    config.m_drop_diameter = 0.0;
    EXPECT_EQ(config.marginInPixels(), 0U);
}

TEST(Config, resetChannelsReplacesTheWholeMap)
{
    Config config;
    // Gives channel 0 a setting that must be gone after the reset; the comparison with a fresh
    // ChannelConfig below would fail if the old entry were kept.
    config.channels.at(0).m_drop_fluo_min = 0.1;
    // The repeated 1 collapses into a single entry, leaving keys 0, 1 and 2, each named after its
    // number.
    config.resetChannels({0, 1, 2, 1});
    ASSERT_EQ(Vostra::LibUtils::mapKeys(config.channels), (Channels{0, 1, 2}));
    EXPECT_EQ(config.channels.at(0), ChannelConfig("Chan0-Fluo"));
    EXPECT_EQ(config.channels.at(1), ChannelConfig("Chan1-Fluo"));
    EXPECT_EQ(config.channels.at(2), ChannelConfig("Chan2-Fluo"));

    config.resetChannels({});
    EXPECT_TRUE(config.channels.empty());
}

TEST(ChipType, namesReadAndWritten)
{
    struct Case {
        std::wstring text;
        boost::optional<ChipType> chipType;
        std::wstring writtenBack;
    };
    // Matching is case-sensitive and unknown text falls back to Morvanth, so "ILVO" does not give
    // Ilvo. Reading and writing back is not always lossless: "brell" is read as Tesk and written
    // as "tesk". Only the exact text "N/A" gives no chip type.
    const std::vector<Case> cases = {
        {L"N/A", boost::none, L"N/A"},
        {L"ilvo", ChipType::Ilvo, L"ilvo"},
        {L"tesk", ChipType::Tesk, L"tesk"},
        {L"brell", ChipType::Tesk, L"tesk"},
        {L"Brell", ChipType::Tesk, L"tesk"},
        {L"morvanth", ChipType::Morvanth, L"morvanth"},
        {L"ILVO", ChipType::Morvanth, L"morvanth"},
        {L"Tesk", ChipType::Morvanth, L"morvanth"},
        {L"n/a", ChipType::Morvanth, L"morvanth"},
        {L"", ChipType::Morvanth, L"morvanth"},
    };
    for (const Case& c : cases) {
        const auto chipType = chipTypeFromString(c.text);
        EXPECT_TRUE(chipType == c.chipType) << c.text;
        EXPECT_EQ(chipTypeToString(chipType), c.writtenBack) << c.text;
    }
}

TEST(TextFile, writesTheContentUnformatted)
{
    const Vostra::LibOrvid::TextFile file(L"config.yaml", L"a: 1\nb: \u00e9");
    std::wostringstream stream;
    // A formatted insertion would pad the nine characters to 40 with asterisks, so the exact match
    // below shows that width and fill are ignored.
    stream.width(40);
    stream.fill(L'*');
    file.writeTo(stream);
    EXPECT_EQ(stream.str(), L"a: 1\nb: \u00e9");

    std::wostringstream empty;
    Vostra::LibOrvid::TextFile(L"x", L"").writeTo(empty);
    EXPECT_TRUE(empty.str().empty());

    // A stream without a buffer starts with badbit set. There is no expectation here; the test
    // passes if the call returns without throwing.
    std::wostream unbuffered(nullptr);
    file.writeTo(unbuffered); // nothing to write into, and no failure
}
