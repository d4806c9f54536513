/*
 * Checks how a Config is written to YAML, read back and judged fit for the analysis. Text goes
 * through `configFromYaml`, which refuses only what it cannot read or what could not be written
 * back, and then through `whyUnusableForAnalysis`, which names the first value the analysis cannot
 * work with. The two stages are tested apart because a stored configuration has to stay readable
 * even when it cannot be run. Most tests are tables of short texts with the expected message,
 * compared through helpers that turn an exception or an empty optional into a string.
 */
#include "DefaultConfigText.h"

#include "chambergen/ChamberGenerator.h"
#include "liborvid/analysis/ConfigReader.h"
#include "liborvid/analysis/ConfigUsability.h"
#include "liborvid/analysis/ConfigWriter.h"
#include "libutils/MapKeys.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

using namespace Vostra::LibOrvid::Analysis;

namespace {

// Keys absent from the text keep their defaults, so a test needs to give only the lines it is
// about. Throws RuntimeError on text that cannot be read.
Config fromText(const std::string& text)
{
    std::istringstream stream(text);
    return configFromYaml(stream);
}

// Turns the outcome of reading into a string, with a fixed text for success, so that a table can
// compare accepted and refused texts in the same way.
std::wstring readError(const std::string& text)
{
    try {
        fromText(text);
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        return error.wideMessage();
    }
    return L"(no error)";
}

// Why the analysis cannot run with the configuration of the text, which must read.
std::wstring analysisRefusal(const std::string& text)
{
    // Reading is not guarded here: a text that does not read throws out of the helper and fails
    // the test, instead of passing for a refusal by the analysis.
    const auto cause = whyUnusableForAnalysis(fromText(text));
    return cause ? *cause : L"(no error)";
}

// Lists the top-level keys in the order of the document. A key written twice appears twice, so
// comparing the list checks both order and uniqueness.
std::vector<std::string> rootKeys(const std::string& text)
{
    std::vector<std::string> keys;
    for (const auto& entry : YAML::Load(text)) {
        keys.push_back(entry.first.as<std::string>());
    }
    return keys;
}

// A configuration with every optional set and every member away from its default.
Config everythingSet()
{
    // The values are chosen to strain the round trip: very large and very small doubles, integers
    // at the ends of their ranges, and text with characters that mean something in YAML. A new
    // Config member needs a value here and its key in the expected list of the key order test, or
    // its loss would go unnoticed.
    Config c;
    c.m_chip_gaussian_sigma = 2.5;
    c.m_chip_type = ChipType::Ilvo;
    c.m_chip_version = 1;
    c.m_resolution = 3.1;
    c.m_drop_diameter = 100.1;
    c.m_drop_size_min = 11.0;
    c.m_drop_size_max = 26.0;
    c.m_drop_area_min = 0.1;
    c.m_drop_area_max = 1e300;
    c.m_min_drop_density = 0.5;
    c.m_max_drop_density = 3.0;
    c.m_boundary_erosion_drop_nb = 2.0;
    c.m_remove_zephral_boundary = false;
    c.m_remove_pillars_boundary = false;
    c.m_artefact_dilatation_drop_nb = 0.5;
    c.m_saturation_removal = false;
    c.m_maxima_detection_erosion_size = 5;
    c.m_max_region_abnormality = 1e-300;
    // -0.0 compares equal to 0.0, so the round trip test checks that the value can be read, not
    // that its sign is kept.
    c.m_max_drop_atypicity = -0.0;
    c.m_qc_separation_flag_red_max = 0.9;
    c.m_qc_separation_flag_green_min = 0.98;
    // The largest 64-bit unsigned value, which would not survive a detour through a signed integer
    // or a double.
    c.m_reference_channel = 18446744073709551615ULL;
    c.m_theoretical_number_of_droplets_in_full_chamber = 30000;
    c.m_number_of_droplets_flag_red_max = 0.6;
    c.m_number_of_droplets_flag_green_min = 0.8;
    c.m_normalized_focus = true;
    c.m_qc_focus_flag_green_min = 0.2;
    c.m_qc_focus_flag_red_max = 0.1;
    c.m_qc_saturated_flag_green_min = 1;
    c.m_qc_saturated_flag_red_max = 2147483647;
    c.m_min_circularity = 0.7;
    c.m_max_normalized_eccentricity = 0.4;
    // The file holds the background as a whole grey level out of 65535, so only a multiple of 1 /
    // 65535 comes back unchanged. This one is written as 12345.
    c.m_background = 12345 / 65535.0;
    c.m_segmentation_sigma = 0.3;
    c.m_segmentation_radius = 2;
    c.m_segmentation_preprocessing_enabled = true;
    c.m_segmentation_preprocessing_sigma = 3.5;
    c.m_segmentation_preprocessing_amount = 1.5;
    c.m_segmentation_preprocessing_smoothing_enabled = true;
    c.m_segmentation_preprocessing_smoothing_sigma = 1.25;
    c.m_erode_before_segmentation = true;
    c.m_pretreatment_gaussian_sigma = 2.25;
    c.m_signal_channel_inclusion = false;
    c.m_use_multiple_otsu = true;
    c.m_number_of_kmeans_iterations_for_background_thresholding = 10;
    c.m_kmeans_down_sampling = 4;
    c.m_kmeans_use_smoothed_image = true;
    // Must be set for the round trip: the three coalescence members after it are written only when
    // this optional holds a value.
    c.m_coalescences_removal_radius = 0.8;
    c.m_coalescences_max_inside_threshold = 0.25;
    c.m_normalize_inside_coalescence = true;
    c.m_coalescences_min_boundary_threshold = 0.3;
    c.m_internal_regularity_factor = 0.0;
    c.m_internal_regularity_radius_percentage = 0.4;
    c.m_internal_regularity_threshold = 90.0;
    c.m_external_regularity_radius_percentage = 0.9;
    c.m_external_regularity_log_size = 7;
    // The float nearest to 1.3 is about 1.29999995, and the text needs enough digits to give back
    // that same float.
    c.m_external_regularity_log_std = 1.3F;
    c.m_external_regularity_threshold = 1e300;
    c.m_chamber_margin = 4;
    c.m_use_mass_center_for_symmetry_error_computation = true;
    c.m_max_symmetry_error = 0.1;
    c.m_max_dome_error = -1e300;
    c.m_sigma_for_background_thresholding = 1.1;
    // Also brings the threshold below into the file. Its text holds a two-byte UTF-8 character, a
    // colon followed by a space, and a # after a space, which plain YAML would take for a mapping
    // and a comment.
    c.m_identification_neural_network = std::string("r\xc3\xa9seau: v2 #1.onnx");
    c.m_identification_neural_network_threshold = 0.75;
    // Has to be set for m_oil_radius to be written at all.
    c.m_oil_min_threshold = 0.05;
    c.m_oil_radius = 30;
    c.m_fluo_percentile = 0.0;
    c.m_min_post_analysis_density = 0.2;
    c.m_use_extended_chamber_mask = true;
    c.m_simplified_ilvo_chamber_mask = true;
    c.m_ilvo_chamber_mask_draw_tank_outline = true;
    c.m_ilvo_chamber_mask_draw_pillar_in_regular_mask = true;
    c.m_chamber_location_binary_threshold = 0.45;
    // Removes the default channel 0, so the three channels below are the whole table. They have a
    // lower bound only, an upper bound only and both, and are inserted as 1, 5, 3 to show that the
    // writer sorts them.
    c.channels.clear();
    ChannelConfig hex("HEX");
    hex.m_drop_fluo_min = 100.0;
    c.channels.emplace(1, hex);
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break the C of Cy5 would become part of \x9c. The brackets in the name are list syntax in
    // YAML.
    ChannelConfig cy5("\xe2\x80\x9c"
                      "Cy5\xe2\x80\x9d [x]");
    cy5.m_drop_fluo_max = 60000.5;
    c.channels.emplace(5, cy5);
    // A name that YAML could take for a boolean must come back as text.
    ChannelConfig both("true");
    // A bound of 0 is set, which is not the same as having no bound, so it has to be written.
    both.m_drop_fluo_min = 0.0;
    both.m_drop_fluo_max = 1.0;
    c.channels.emplace(3, both);
    return c;
}

// Owns a new folder for one test and deletes it with all its content when the test ends, also when
// an assertion returns early.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexor-config-XXXXXX").string();
        // mkdtemp replaces the six X characters in place to get a unique name, so it needs a
        // writable buffer and not a literal or a const string.
        m_path = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { std::filesystem::remove_all(m_path); }
    std::filesystem::path path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace

TEST(ConfigFile, defaultTextIsTheGoldenFileAndReadsBackEqual)
{
    const std::string text = configToYaml(Config());
    // Compared byte for byte, so a change to the layout, to a default or to the number format
    // shows up here and requires a new golden text.
    EXPECT_EQ(text, defaultConfigText);
    const Config read = fromText(text);
    EXPECT_EQ(read, Config());
    // A configuration read from a stream has no file name to take over and carries this one.
    EXPECT_EQ(read.name, L"config.yaml");
    ASSERT_EQ(Vostra::LibUtils::mapKeys(read.channels), std::vector<std::uint64_t>{0});
    EXPECT_EQ(read.channels.at(0), ChannelConfig("FAM"));
}

TEST(ConfigFile, everyMemberSurvivesAWriteAndRead)
{
    const Config original = everythingSet();
    const std::string text = configToYaml(original);
    // Prints the written text on failure, because the comparison of two Configs does not tell
    // which member differs.
    EXPECT_EQ(fromText(text), original) << text;

    // Tested apart from the other members because NaN is unequal to itself: in everythingSet it
    // would make the comparison of the two Configs fail even after a perfect round trip.
    const Config nan = [] {
        Config c;
        c.m_drop_size_max = std::numeric_limits<double>::quiet_NaN();
        return c;
    }();
    // A NaN is written and read, but the analysis refuses it.
    const std::string nanText = configToYaml(nan);
    EXPECT_NE(nanText.find("m_drop_size_max: .nan\n"), std::string::npos);
    EXPECT_EQ(analysisRefusal(nanText), L"Invalid value of m_drop_size_max: nan (must be a finite number)");
}

TEST(ConfigFile, keysAreWrittenOnceInTheirFixedOrder)
{
    // A key moved, dropped or written twice breaks the comparison with this list. A new member has
    // to be entered at the place where the writer puts it.
    const std::vector<std::string> expected = {"m_chip_gaussian_sigma",
                                               "m_chip_type",
                                               "m_chip_version",
                                               "m_resolution",
                                               "m_drop_diameter",
                                               "m_drop_size_min",
                                               "m_drop_size_max",
                                               "m_drop_area_min",
                                               "m_drop_area_max",
                                               "m_min_drop_density",
                                               "m_max_drop_density",
                                               "m_boundary_erosion_drop_nb",
                                               "m_remove_zephral_boundary",
                                               "m_remove_pillars_boundary",
                                               "m_artefact_dilatation_drop_nb",
                                               "m_saturation_removal",
                                               "m_maxima_detection_erosion_size",
                                               "m_max_region_abnormality",
                                               "m_max_drop_atypicity",
                                               "m_qc_separation_flag_red_max",
                                               "m_qc_separation_flag_green_min",
                                               "m_reference_channel",
                                               "m_theoretical_number_of_droplets_in_full_chamber",
                                               "m_number_of_droplets_flag_red_max",
                                               "m_number_of_droplets_flag_green_min",
                                               "m_normalized_focus",
                                               "m_qc_focus_flag_green_min",
                                               "m_qc_focus_flag_red_max",
                                               "m_qc_saturated_flag_green_min",
                                               "m_qc_saturated_flag_red_max",
                                               "m_min_circularity",
                                               "m_max_normalized_eccentricity",
                                               "m_background",
                                               "m_segmentation_sigma",
                                               "m_segmentation_radius",
                                               "m_segmentation_preprocessing_enabled",
                                               "m_segmentation_preprocessing_sigma",
                                               "m_segmentation_preprocessing_amount",
                                               "m_segmentation_preprocessing_smoothing_enabled",
                                               "m_segmentation_preprocessing_smoothing_sigma",
                                               "m_erode_before_segmentation",
                                               "m_pretreatment_gaussian_sigma",
                                               "m_signal_channel_inclusion",
                                               "m_use_multiple_otsu",
                                               "m_number_of_kmeans_iterations_for_background_thresholding",
                                               "m_kmeans_down_sampling",
                                               "m_kmeans_use_smoothed_image",
                                               "m_coalescences_removal_radius",
                                               "m_coalescences_max_inside_threshold",
                                               "m_normalize_inside_coalescence",
                                               "m_coalescences_min_boundary_threshold",
                                               "m_internal_regularity_factor",
                                               "m_internal_regularity_radius_percentage",
                                               "m_internal_regularity_threshold",
                                               "m_external_regularity_radius_percentage",
                                               "m_external_regularity_log_size",
                                               "m_external_regularity_log_std",
                                               "m_external_regularity_threshold",
                                               "m_chamber_margin",
                                               "m_use_mass_center_for_symmetry_error_computation",
                                               "m_max_symmetry_error",
                                               "m_max_dome_error",
                                               "m_sigma_for_background_thresholding",
                                               "m_identification_neural_network",
                                               "m_identification_neural_network_threshold",
                                               "m_oil_min_threshold",
                                               "m_oil_radius",
                                               "m_fluo_percentile",
                                               "m_min_post_analysis_density",
                                               "m_use_extended_chamber_mask",
                                               "m_simplified_ilvo_chamber_mask",
                                               "m_ilvo_chamber_mask_draw_tank_outline",
                                               "m_ilvo_chamber_mask_draw_pillar_in_regular_mask",
                                               "m_chamber_location_binary_threshold",
                                               "channels"};
    // Needs the configuration with every optional set, since the writer leaves out unset optionals
    // and the keys that depend on them.
    const std::string text = configToYaml(everythingSet());
    EXPECT_EQ(rootKeys(text), expected);

    // Channels ascending, their keys in order, unset bounds left out.
    const YAML::Node channels = YAML::Load(text)["channels"];
    ASSERT_EQ(channels.size(), 3U);
    // The rows belong to channels 1, 3 and 5 in this order: HEX with a lower bound, the channel
    // named true with both, Cy5 with an upper bound.
    const std::vector<std::vector<std::string>> channelKeys = {{"number", "name", "m_drop_fluo_min"},
                                                               {"number", "name", "m_drop_fluo_min", "m_drop_fluo_max"},
                                                               {"number", "name", "m_drop_fluo_max"}};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        std::vector<std::string> keys;
        for (const auto& entry : channels[i]) {
            keys.push_back(entry.first.as<std::string>());
        }
        EXPECT_EQ(keys, channelKeys[i]);
        EXPECT_EQ(channels[i]["number"].as<int>(), std::vector<int>({1, 3, 5})[i]);
    }
}

TEST(ConfigFile, groupedKeysFollowTheirLeadingOptional)
{
    // Sets followers without their leaders: m_oil_min_threshold, m_identification_neural_network
    // and m_coalescences_removal_radius all stay unset, so none of the keys looked for below may
    // be written.
    Config oil;
    oil.m_oil_radius = 30;
    oil.m_identification_neural_network_threshold = 0.7;
    oil.m_coalescences_min_boundary_threshold = 0.1;
    const std::string text = configToYaml(oil);
    for (const char* key :
         {"m_oil_radius", "m_identification_neural_network_threshold", "m_coalescences_max_inside_threshold",
          "m_normalize_inside_coalescence", "m_coalescences_min_boundary_threshold"}) {
        EXPECT_EQ(text.find(key), std::string::npos) << key;
    }
    const Config read = fromText(text);
    // The value 30 was not written, so reading falls back to the default of 20. A write and read
    // therefore loses a follower whose leader is unset, as the next check confirms.
    EXPECT_EQ(read.m_oil_radius, 20U);
    EXPECT_NE(read, oil);

    // A grouped key in a file is read whatever its leader says.
    EXPECT_EQ(fromText("m_oil_radius: 31").m_oil_radius, 31U);
    EXPECT_FALSE(fromText("m_oil_radius: 31").m_oil_min_threshold);
}

TEST(ConfigFile, emptyChannelMapIsAnEmptyFlowSequence)
{
    // No channels at all differs from a file without the channels key: that one gives the default
    // channel 0, so the writer has to state the empty list.
    Config config;
    config.channels.clear();
    const std::string text = configToYaml(config);
    const YAML::Node channels = YAML::Load(text)["channels"];
    EXPECT_TRUE(channels.IsSequence());
    EXPECT_EQ(channels.size(), 0U);
    // Taken from the last key to the end of the text, this also fixes the indentation and the
    // absence of a final line break.
    EXPECT_EQ(text.substr(text.rfind("channels:")), "channels:\n  []");
    EXPECT_TRUE(fromText(text).channels.empty());
}

TEST(ConfigFile, readsSpecialValues)
{
    // One key in the file changes one member, and all the others equal those of a default Config.
    const Config resolution = fromText("m_resolution: 5");
    Config expected;
    expected.m_resolution = 5.0;
    EXPECT_EQ(resolution, expected);

    EXPECT_EQ(fromText("").m_background, boost::none);
    EXPECT_EQ(fromText(""), Config());
    // The file gives a grey level that is divided by 65535, so 65535 is 1.0 and 0 is a set value
    // of 0.0, not an unset one.
    EXPECT_EQ(fromText("m_background: 65535").m_background, boost::optional<double>(1.0));
    EXPECT_EQ(fromText("m_background: 0").m_background, boost::optional<double>(0.0));

    Config half;
    // 0.5 * 65535 is 32767.5 and is written as 32768, which reads back as about 0.5000076. A value
    // between two grey levels thus shifts slightly on its first write.
    half.m_background = 0.5;
    const std::string text = configToYaml(half);
    EXPECT_NE(text.find("\nm_background: 32768\n"), std::string::npos);
    EXPECT_EQ(fromText(text).m_background, boost::optional<double>(32768 / 65535.0));

    struct ChipCase {
        const char* text;
        ChipType chipType;
    };
    // Brell, in either spelling, and tesk name the same chip. A name that is not recognised is no
    // error and gives Morvanth, and that includes ILVO, so the match is not blind to case in
    // general.
    for (const ChipCase& c :
         {ChipCase{"m_chip_type: Brell\nm_chip_version: 1", ChipType::Tesk},
          ChipCase{"m_chip_type: brell\nm_chip_version: 1", ChipType::Tesk},
          ChipCase{"m_chip_type: tesk\nm_chip_version: 1", ChipType::Tesk},
          ChipCase{"m_chip_type: ilvo\nm_chip_version: 1", ChipType::Ilvo},
          ChipCase{"m_chip_type: N/A", ChipType::Morvanth}, ChipCase{"m_chip_type: ILVO", ChipType::Morvanth},
          ChipCase{"m_chip_type: ''", ChipType::Morvanth}}) {
        EXPECT_EQ(fromText(c.text).m_chip_type, c.chipType) << c.text;
    }
    // The alias is not kept: the chip is written as tesk whichever name was read.
    Config brell = fromText("m_chip_type: Brell\nm_chip_version: 1");
    EXPECT_NE(configToYaml(brell).find("\nm_chip_type: tesk\n"), std::string::npos);

    // Unknown keys are ignored; a repeated key counts by its first occurrence.
    EXPECT_EQ(fromText("m_unknown: 3\nother: [1, 2]"), Config());
    EXPECT_EQ(fromText("m_resolution: 5\nm_resolution: 7").m_resolution, 5.0);
}

TEST(ConfigFile, channelItems)
{
    // The last item with a number replaces the earlier one as a whole, so the lower bound of
    // `first` does not carry over to `second`. This is the opposite of repeated top-level keys,
    // where the first one counts. The order of the keys inside an item does not matter.
    const Config duplicated = fromText("channels:\n"
                                       "  - {number: 2, name: first, m_drop_fluo_min: 1}\n"
                                       "  - {number: 0, name: zero}\n"
                                       "  - {name: second, number: 2, m_drop_fluo_max: 3.5}\n");
    ASSERT_EQ(Vostra::LibUtils::mapKeys(duplicated.channels), (std::vector<std::uint64_t>{0, 2}));
    ChannelConfig second("second");
    second.m_drop_fluo_max = 3.5;
    EXPECT_EQ(duplicated.channels.at(2), second);

    // An empty list, a key without a value and a plain word all give no channels. Only leaving out
    // the key gives the default channel.
    EXPECT_TRUE(fromText("channels: []").channels.empty());
    EXPECT_TRUE(fromText("channels:").channels.empty());
    EXPECT_TRUE(fromText("channels: none").channels.empty());
}

TEST(ConfigFile, badTextGivesTheReadersTwoMessages)
{
    struct Case {
        const char* text;
        const wchar_t* message;
    };
    // Text that YAML itself cannot parse gives `Invalid YAML file`. Well-formed text with a value
    // of the wrong kind gives `Unable to parse stream`. The numbers probe the integer ranges:
    // 18446744073709551616 is one more than 64 unsigned bits hold, and 2147483649 lies above the
    // largest 32-bit signed value. A background of 0.5 fails because a whole grey level is
    // expected, and a channel needs both its number and its name.
    const std::vector<Case> cases = {
        {"m_saturation_removal: maybe", L"Unable to parse stream"},
        {"m_resolution: abc", L"Unable to parse stream"},
        {"m_chip_version: 2.5", L"Unable to parse stream"},
        {"m_chip_version: -1", L"Unable to parse stream"},
        {"m_chip_version: 18446744073709551616", L"Unable to parse stream"},
        {"m_external_regularity_log_size: 2147483649", L"Unable to parse stream"},
        {"m_resolution:", L"Unable to parse stream"},
        {"m_resolution: [1]", L"Unable to parse stream"},
        {"m_chip_type: [ilvo]", L"Unable to parse stream"},
        {"m_background: 0.5", L"Unable to parse stream"},
        {"channels:\n  - number: 1", L"Unable to parse stream"},
        {"channels:\n  - name: HEX", L"Unable to parse stream"},
        {"channels:\n  - number: 1\n    name: HEX\n    m_drop_fluo_min: low", L"Unable to parse stream"},
        {"channels:\n  - plain", L"Unable to parse stream"},
        {"channels: {number: 1, name: HEX}", L"Unable to parse stream"},
        {"just a scalar", L"Unable to parse stream"},
        // Texts that are no UTF-8: the writer would replace their bytes.
        {"channels:\n  - number: 1\n    name: HE\xff\xfe", L"Unable to parse stream"},
        {"m_identification_neural_network: net\xe9.onnx", L"Unable to parse stream"},
        {"m_resolution: [1, 2", L"Invalid YAML file"},
        {"m_resolution: {a: 1", L"Invalid YAML file"},
        {"m_resolution: 5\n  m_drop_diameter: 100", L"Invalid YAML file"},
        {"m_resolution: 5\n m_drop_diameter: 100\nm_chip_version: 2", L"Invalid YAML file"},
        {"m_identification_neural_network: \"unclosed", L"Invalid YAML file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readError(c.text), c.message) << c.text;
    }
}

// An experiment keeps a configuration the analysis cannot run with, as it was stored; only a
// background that the writer could not write back is refused by the reader itself.
TEST(ConfigFile, readsWhatOnlyTheAnalysisRefusesAndRefusesWhatCannotBeWrittenBack)
{
    // Three values the analysis refuses in one text, all of which must read. The write and read
    // check at the end compares texts and not Configs, because the NaN diameter makes such a
    // Config unequal even to its own copy.
    const Config unusable = fromText("m_chip_type: ilvo\nm_chip_version: 2\nm_resolution: 0\nm_drop_diameter: .nan\n");
    EXPECT_EQ(unusable.m_chip_type, ChipType::Ilvo);
    EXPECT_EQ(unusable.m_chip_version, 2u);
    EXPECT_EQ(unusable.m_resolution, 0.0);
    EXPECT_TRUE(std::isnan(unusable.m_drop_diameter));
    // Only one cause is reported, and the chip version comes before the resolution and the
    // diameter.
    EXPECT_EQ(whyUnusableForAnalysis(unusable).value_or(L"(none)"),
              L"Invalid value of m_chip_version: 2 (no chamber mask for m_chip_type ilvo)");
    // The throwing form of the same check, for callers that want an exception instead of an
    // optional message.
    EXPECT_THROW(requireUsableForAnalysis(unusable), Vostra::LibUtils::RuntimeError);
    EXPECT_FALSE(whyUnusableForAnalysis(Config()));
    EXPECT_NO_THROW(requireUsableForAnalysis(Config()));
    // What was read is written back, and reads back the same.
    EXPECT_EQ(configToYaml(fromText(configToYaml(unusable))), configToYaml(unusable));

    // 18446744073709551615 / 65535 is 281479271743489. Multiplied back as a double it rounds up to
    // 2^64, which is one too many for 64 bits, so the value could not be written again. 65536
    // gives slightly more than 1 and is accepted: a background above 1 is no reason for the reader
    // to refuse.
    const std::vector<std::pair<const char*, const wchar_t*>> unreadable = {
        {"m_background: 18446744073709551615",
         L"Invalid value of m_background: 281479271743489 (its grey level does not fit 64 bits)"},
        {"m_background: 65536", L"(no error)"},
    };
    for (const auto& [text, message] : unreadable) {
        EXPECT_EQ(readError(text), message) << text;
    }
}

TEST(ConfigFile, refusesValuesTheAnalysisCannotWorkWith)
{
    struct Case {
        const char* text;
        const wchar_t* message; // empty: accepted
    };
    // Each text changes a value or two, and the rest are defaults, which is why tesk alone is
    // refused: it meets the default chip version 2, and tesk has a mask for version 1 only. The
    // percentile range is open at 1 while the regularity factor may be 1. The parity of
    // m_external_regularity_log_size is checked before its range, so 0 and -2 are reported as not
    // odd. 2147483648 is just one above the accepted limit.
    const std::vector<Case> cases = {
        {"m_chip_version: 4", L"Invalid value of m_chip_version: 4 (no chamber mask for m_chip_type morvanth)"},
        {"m_chip_version: 0", L"Invalid value of m_chip_version: 0 (no chamber mask for m_chip_type morvanth)"},
        {"m_chip_type: tesk", L"Invalid value of m_chip_version: 2 (no chamber mask for m_chip_type tesk)"},
        {"m_chip_type: ilvo\nm_chip_version: 3",
         L"Invalid value of m_chip_version: 3 (no chamber mask for m_chip_type ilvo)"},
        {"m_chip_version: 1", L""},
        {"m_chip_version: 3", L""},
        {"m_resolution: 0", L"Invalid value of m_resolution: 0 (must be above 0)"},
        {"m_resolution: -6.75", L"Invalid value of m_resolution: -6.75 (must be above 0)"},
        {"m_resolution: .nan", L"Invalid value of m_resolution: nan (must be above 0)"},
        {"m_resolution: 1e-300",
         L"Invalid value of m_resolution: 1e-300 (must be at least 1, a millimetre spans at most 1000 pixels)"},
        {"m_boundary_erosion_drop_nb: -0.5",
         L"Invalid value of m_boundary_erosion_drop_nb: -0.5 (must not be negative)"},
        {"m_boundary_erosion_drop_nb: 0", L""},
        {"m_artefact_dilatation_drop_nb: -1",
         L"Invalid value of m_artefact_dilatation_drop_nb: -1 (must not be negative)"},
        {"m_artefact_dilatation_drop_nb: .nan",
         L"Invalid value of m_artefact_dilatation_drop_nb: nan (must not be negative)"},
        {"m_fluo_percentile: 1", L"Invalid value of m_fluo_percentile: 1 (must lie in [0, 1))"},
        {"m_fluo_percentile: -0.1", L"Invalid value of m_fluo_percentile: -0.1 (must lie in [0, 1))"},
        {"m_fluo_percentile: 0", L""},
        {"m_fluo_percentile: 0.99999", L""},
        {"m_internal_regularity_factor: 1.5",
         L"Invalid value of m_internal_regularity_factor: 1.5 (must lie in [0, 1])"},
        {"m_internal_regularity_factor: -0.25",
         L"Invalid value of m_internal_regularity_factor: -0.25 (must lie in [0, 1])"},
        {"m_internal_regularity_factor: 0", L""},
        {"m_external_regularity_log_size: 8", L"Invalid value of m_external_regularity_log_size: 8 (must be odd)"},
        {"m_external_regularity_log_size: -2", L"Invalid value of m_external_regularity_log_size: -2 (must be odd)"},
        {"m_external_regularity_log_size: 0", L"Invalid value of m_external_regularity_log_size: 0 (must be odd)"},
        {"m_external_regularity_log_size: 11", L""},
        {"m_qc_saturated_flag_green_min: 2147483648",
         L"Invalid value of m_qc_saturated_flag_green_min: 2147483648 (must not exceed 2147483647)"},
        {"m_qc_saturated_flag_red_max: 18446744073709551615",
         L"Invalid value of m_qc_saturated_flag_red_max: 18446744073709551615 (must not exceed 2147483647)"},
        {"m_qc_saturated_flag_red_max: 2147483647", L""},
    };
    for (const Case& c : cases) {
        const std::wstring message = analysisRefusal(c.text);
        // An empty message in the table stands for acceptance, which analysisRefusal reports as
        // its fixed text, so it is translated before the comparison.
        EXPECT_EQ(message, std::wstring(c.message).empty() ? L"(no error)" : c.message) << c.text;
    }
}

// With the defaults a droplet spans 126 / 6.75 = 18.67 pixels, so 256 pixels are 13.71
// droplet diameters, and the regularity radii's 128 pixels 6.86 diameters and 13.71 radii.
TEST(ConfigFile, refusesNumbersOutsideTheRangeTheirUseCanTake)
{
    struct Case {
        const char* text;
        const wchar_t* message; // its beginning; empty: accepted
    };
    // The cases come in pairs around a limit where possible. The k-means limit is 12 per unit of
    // down sampling, so 4 allows 48 and refuses 49, while 9 would allow 108 but is capped at 100.
    // At a resolution of 126 a droplet spans exactly one pixel and is accepted. At 127 it spans
    // 0.99, and the diameter is named as the cause, not the resolution. The oil radius cases also
    // set m_oil_min_threshold, the optional that leads it. -1 is odd, so it gets past the parity
    // check to the range check.
    const std::vector<Case> cases = {
        {"m_artefact_dilatation_drop_nb: 1e300",
         L"Invalid value of m_artefact_dilatation_drop_nb: 1e+300 (must lie in [0, 13.71"},
        {"m_artefact_dilatation_drop_nb: .inf", L"Invalid value of m_artefact_dilatation_drop_nb: inf (must be a finite"},
        {"m_artefact_dilatation_drop_nb: 13.7", L""},
        {"m_boundary_erosion_drop_nb: .inf", L"Invalid value of m_boundary_erosion_drop_nb: inf (must be a finite"},
        {"m_coalescences_removal_radius: -1",
         L"Invalid value of m_coalescences_removal_radius: -1 (must lie in [0, 64] pixels)"},
        {"m_coalescences_removal_radius: 64.5",
         L"Invalid value of m_coalescences_removal_radius: 64.5 (must lie in [0, 64] pixels)"},
        {"m_coalescences_removal_radius: .nan", L"Invalid value of m_coalescences_removal_radius: nan (must be a finite"},
        {"m_coalescences_removal_radius: 64", L""},
        {"m_external_regularity_log_size: -1",
         L"Invalid value of m_external_regularity_log_size: -1 (must lie in [1, 513])"},
        {"m_external_regularity_log_size: 515",
         L"Invalid value of m_external_regularity_log_size: 515 (must lie in [1, 513])"},
        {"m_external_regularity_log_size: 1", L""},
        {"m_external_regularity_log_std: 0", L"Invalid value of m_external_regularity_log_std: 0 (must be above 0)"},
        {"m_oil_min_threshold: 0.1\nm_oil_radius: 18446744073709551615",
         L"Invalid value of m_oil_radius: 18446744073709551615 (must not exceed 48)"},
        {"m_oil_min_threshold: 0.1\nm_oil_radius: 49", L"Invalid value of m_oil_radius: 49 (must not exceed 48)"},
        {"m_oil_min_threshold: 0.1\nm_oil_radius: 48", L""},
        {"m_number_of_kmeans_iterations_for_background_thresholding: 18446744073709551615",
         L"Invalid value of m_number_of_kmeans_iterations_for_background_thresholding: 18446744073709551615 (must lie "
         L"in [1, 12]; at most 12 per unit of m_kmeans_down_sampling and never above 100, each iteration being an "
         L"attempt too)"},
        // The iterations are attempts too: at most 12 per unit of down sampling, and 100.
        {"m_number_of_kmeans_iterations_for_background_thresholding: 12", L""},
        {"m_number_of_kmeans_iterations_for_background_thresholding: 13",
         L"Invalid value of m_number_of_kmeans_iterations_for_background_thresholding: 13 (must lie in [1, 12]"},
        {"m_kmeans_down_sampling: 4\nm_number_of_kmeans_iterations_for_background_thresholding: 48", L""},
        {"m_kmeans_down_sampling: 4\nm_number_of_kmeans_iterations_for_background_thresholding: 49",
         L"Invalid value of m_number_of_kmeans_iterations_for_background_thresholding: 49 (must lie in [1, 48]"},
        {"m_kmeans_down_sampling: 9\nm_number_of_kmeans_iterations_for_background_thresholding: 100", L""},
        {"m_kmeans_down_sampling: 64\nm_number_of_kmeans_iterations_for_background_thresholding: 100", L""},
        {"m_kmeans_down_sampling: 9\nm_number_of_kmeans_iterations_for_background_thresholding: 101",
         L"Invalid value of m_number_of_kmeans_iterations_for_background_thresholding: 101 (must lie in [1, 100]"},
        {"m_number_of_kmeans_iterations_for_background_thresholding: 0",
         L"Invalid value of m_number_of_kmeans_iterations_for_background_thresholding: 0 (must lie in [1, "},
        {"m_kmeans_down_sampling: 0", L"Invalid value of m_kmeans_down_sampling: 0 (must lie in [1, 64])"},
        {"m_kmeans_down_sampling: 65", L"Invalid value of m_kmeans_down_sampling: 65 (must lie in [1, 64])"},
        {"m_kmeans_down_sampling: 64", L""},
        {"m_resolution: 0.5", L"Invalid value of m_resolution: 0.5 (must be at least 1"},
        {"m_resolution: 126", L""},
        {"m_resolution: 127", L"Invalid value of m_drop_diameter: 126 (gives droplets of 0.99"},
        {"m_drop_diameter: 1e300", L"Invalid value of m_drop_diameter: 1e+300 (gives droplets of 1.48"},
        {"m_drop_diameter: 0", L"Invalid value of m_drop_diameter: 0 (must be above 0)"},
        {"m_external_regularity_radius_percentage: .nan",
         L"Invalid value of m_external_regularity_radius_percentage: nan (must be a finite"},
        {"m_external_regularity_radius_percentage: 1e9",
         L"Invalid value of m_external_regularity_radius_percentage: 1e+09 (must lie in [0, 13.71"},
        {"m_external_regularity_radius_percentage: -0.5",
         L"Invalid value of m_external_regularity_radius_percentage: -0.5 (must lie in [0, 13.71"},
        {"m_external_regularity_radius_percentage: 13.7", L""},
        {"m_external_regularity_radius_percentage: 13.72",
         L"Invalid value of m_external_regularity_radius_percentage: 13.72 (must lie in [0, 13.71"},
        {"m_internal_regularity_radius_percentage: 1e9",
         L"Invalid value of m_internal_regularity_radius_percentage: 1e+09 (must lie in [0, 6.85"},
        {"m_internal_regularity_radius_percentage: 6.85", L""},
        {"m_pretreatment_gaussian_sigma: 20000",
         L"Invalid value of m_pretreatment_gaussian_sigma: 20000 (must lie in [0, 128] pixels)"},
        {"m_pretreatment_gaussian_sigma: 128.5",
         L"Invalid value of m_pretreatment_gaussian_sigma: 128.5 (must lie in [0, 128] pixels)"},
        {"m_pretreatment_gaussian_sigma: 128", L""},
        {"m_sigma_for_background_thresholding: -1",
         L"Invalid value of m_sigma_for_background_thresholding: -1 (must lie in [0, 256] pixels)"},
        {"m_chip_gaussian_sigma: 1e6", L"Invalid value of m_chip_gaussian_sigma: 1e+06 (must lie in [0, 256] pixels)"},
        {"m_segmentation_sigma: 0", L"Invalid value of m_segmentation_sigma: 0 (must be above 0)"},
        {"m_segmentation_radius: 1000", L"Invalid value of m_segmentation_radius: 1000 (must not exceed 127)"},
        // The median filter's window of 255 x 255 pixels.
        {"m_segmentation_radius: 128", L"Invalid value of m_segmentation_radius: 128 (must not exceed 127)"},
        {"m_segmentation_radius: 127", L""},
        {"m_segmentation_preprocessing_amount: .nan",
         L"Invalid value of m_segmentation_preprocessing_amount: nan (must be a finite number)"},
        {"m_max_dome_error: -.inf", L"Invalid value of m_max_dome_error: -inf (must be a finite number)"},
        {"m_chamber_margin: 65537", L"Invalid value of m_chamber_margin: 65537 (must not exceed 65536)"},
        {"m_theoretical_number_of_droplets_in_full_chamber: 100000000",
         L"Invalid value of m_theoretical_number_of_droplets_in_full_chamber: 100000000 (must not exceed 67108864)"},
        {"channels: [{number: 0, name: FAM, m_drop_fluo_max: .nan}]",
         L"Invalid value of m_drop_fluo_max: nan (must be a finite number)"},
    };
    for (const Case& c : cases) {
        const std::wstring message = analysisRefusal(c.text);
        // Accepted texts are compared in full, since an empty beginning would match any message
        // and let a refusal pass unseen.
        if (std::wstring(c.message).empty()) {
            EXPECT_EQ(message, L"(no error)") << c.text;
        } else {
            // rfind with position 0 looks only at the start of the message, so this tests for a
            // prefix. A prefix is enough because some limits are computed and print more digits
            // than the table gives, such as 13.71 and what follows. The message is converted to
            // UTF-8 for the narrow output stream.
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.text << "\n" << Vostra::LibUtils::wideToUtf8(message);
        }
    }
}

TEST(ConfigFile, theDefaultsAndTheGeneratedChambersConfigurationsAreAccepted)
{
    // Goes through the writer and the reader as well, so that defaults rounded in the text would
    // also be noticed if they fell outside a limit.
    EXPECT_EQ(analysisRefusal(configToYaml(Config())), L"(no error)");
    // A limit made too strict would refuse the generated chambers that other tests analyse. This
    // reports it directly, with the name of the value.
    for (const auto& spec : {Vostra::ChamberGen::smallChamber(1), Vostra::ChamberGen::smallChamber(3),
                             Vostra::ChamberGen::fullSizeChamber()}) {
        EXPECT_EQ(analysisRefusal(configToYaml(Vostra::ChamberGen::configFor(spec))), L"(no error)");
    }
}

TEST(ConfigFile, readsAFileAndNamesTheConfigurationAfterIt)
{
    // Declared first and therefore destroyed last, after the paths and the configurations that
    // were read from it.
    const TemporaryFolder folder;
    // The two escaped bytes are one accented letter in UTF-8. The literal needs no split here,
    // because the g that follows is not a hex digit.
    const std::filesystem::path path = folder.path() / "r\xc3\xa9glages.yaml";
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before it is read.
    std::ofstream(path) << "m_resolution: 5\n";
    const Config config = readConfigFile(Vostra::LibUtils::utf8ToWide(path.string()));
    // The name is the file name with its extension and without the folder, and the accented letter
    // arrives as one wide character.
    EXPECT_EQ(config.name, L"r\u00e9glages.yaml");
    EXPECT_EQ(config.m_resolution, 5.0);
    Config expected;
    expected.m_resolution = 5.0;
    // `expected` was not given the name of the file, so the equality holds only because the
    // comparison leaves the name out.
    EXPECT_EQ(config, expected);

    const std::filesystem::path bad = folder.path() / "bad.yaml";
    std::ofstream(bad) << "m_saturation_removal: maybe\n";
    // A file with a bad value is refused with the same type of exception as a bad text, and no
    // partly filled configuration is returned.
    EXPECT_THROW(readConfigFile(Vostra::LibUtils::utf8ToWide(bad.string())), Vostra::LibUtils::RuntimeError);
}
