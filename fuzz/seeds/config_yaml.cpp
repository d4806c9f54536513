// Seeds of the config.yaml reader: the writer's text of the default configuration and of
// configurations with every optional key set, a channel list and each chip model.

#include "SeedFolder.h"

#include "liborvid/analysis/ConfigWriter.h"

using namespace Vostra::LibOrvid::Analysis;

VEXOR_FUZZ_SEEDS(config_yaml)
{
    Config config;
    seeds.add("default.yaml", configToYaml(config));

    config.m_drop_area_min = 80.0;
    config.m_drop_area_max = 900.5;
    config.m_max_region_abnormality = 0.4;
    config.m_max_drop_atypicity = 2.0;
    config.m_background = 0.05;
    config.m_number_of_kmeans_iterations_for_background_thresholding = 12;
    config.m_kmeans_down_sampling = 4;
    config.m_coalescences_removal_radius = 3.5;
    config.m_max_symmetry_error = 0.2;
    config.m_max_dome_error = 0.3;
    config.m_sigma_for_background_thresholding = 1.25;
    config.m_identification_neural_network = "droplets.onnx";
    config.m_oil_min_threshold = 0.01;
    config.m_min_post_analysis_density = 0.5;
    config.m_chamber_location_binary_threshold = 0.3;
    config.resetChannels({0, 1, 2});
    config.channels.at(1).m_drop_fluo_min = 0.1;
    config.channels.at(1).m_drop_fluo_max = 0.9;
    seeds.add("every-key.yaml", configToYaml(config));

    Config ilvo;
    ilvo.m_chip_type = ChipType::Ilvo;
    ilvo.m_chip_version = 1;
    ilvo.m_simplified_ilvo_chamber_mask = true;
    seeds.add("ilvo.yaml", configToYaml(ilvo));

    Config tesk;
    tesk.m_chip_type = ChipType::Tesk;
    tesk.m_chip_version = 1;
    tesk.m_reference_channel = 0;
    seeds.add("tesk.yaml", configToYaml(tesk));

    // Keys that are written only beside another key, here without it.
    seeds.add("without-leaders.yaml", "m_coalescences_max_inside_threshold: 5.15\nm_oil_radius: 30\n"
                                      "m_identification_neural_network_threshold: 0.9\n");

    // Flow style and comments, as a person may write the file by hand.
    seeds.add("by-hand.yaml", "# edited\nm_resolution: 3.2\nm_chip_type: morvanth\n"
                              "channels: [{number: 0, name: FAM}, {number: 1, name: \"HEX\", m_drop_fluo_min: 0.2}]\n");
}
