#pragma once

#include "liborvid/analysis/ChannelConfig.h"
#include "liborvid/analysis/ChipType.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vostra::LibOrvid::Analysis {

// The complete parameter set of the analysis of one chamber. Every member but `name`
// is stored under its own name in config.yaml; an unset optional is not written.
struct Config {
    Config();

    // Equality of every member except `name`; NaN is unequal to everything.
    bool operator==(const Config& other) const;
    bool operator!=(const Config& other) const { return !(*this == other); }

    // Replaces the channels by "Chan<n>-Fluo" entries for the given numbers.
    void resetChannels(const std::vector<std::uint64_t>& channelNumbers);
    // True unless the channel numbers, ascending, are element-wise the given list.
    bool channelsDifferFrom(const std::vector<std::uint64_t>& channelNumbers) const;
    // The configured channels and the reference channel, ascending, each once.
    std::vector<std::uint64_t> analysedChannels() const;
    // Two droplet diameters in pixels, truncated; needs m_resolution > 0 and m_drop_diameter >= 0.
    std::uint64_t marginInPixels() const;

    std::wstring name = L"config.yaml";
    double m_chip_gaussian_sigma = 2.0;
    ChipType m_chip_type = ChipType::Morvanth;
    std::uint64_t m_chip_version = 2;
    double m_resolution = 6.75;     // micrometres per pixel
    double m_drop_diameter = 126.0; // micrometres
    double m_drop_size_min = 10.0;
    double m_drop_size_max = 25.0;
    boost::optional<double> m_drop_area_min;
    boost::optional<double> m_drop_area_max;
    double m_min_drop_density = 0.0;
    double m_max_drop_density = 2.0;
    double m_boundary_erosion_drop_nb = 1.0;
    bool m_remove_zephral_boundary = true;
    bool m_remove_pillars_boundary = true;
    double m_artefact_dilatation_drop_nb = 0.0;
    bool m_saturation_removal = true;
    std::uint64_t m_maxima_detection_erosion_size = 3;
    boost::optional<double> m_max_region_abnormality;
    boost::optional<double> m_max_drop_atypicity;
    double m_qc_separation_flag_red_max = 0.95;
    double m_qc_separation_flag_green_min = 0.99;
    std::uint64_t m_reference_channel = 1;
    std::uint64_t m_theoretical_number_of_droplets_in_full_chamber = 20000;
    double m_number_of_droplets_flag_red_max = 0.66;
    double m_number_of_droplets_flag_green_min = 0.83;
    bool m_normalized_focus = false;
    double m_qc_focus_flag_green_min = 0.16;
    double m_qc_focus_flag_red_max = 0.15;
    std::uint64_t m_qc_saturated_flag_green_min = 0;
    std::uint64_t m_qc_saturated_flag_red_max = 20;
    double m_min_circularity = 0.6;
    double m_max_normalized_eccentricity = 0.3;
    boost::optional<double> m_background; // fraction of the 16-bit full scale
    double m_segmentation_sigma = 0.25;
    std::uint64_t m_segmentation_radius = 1;
    bool m_segmentation_preprocessing_enabled = false;
    double m_segmentation_preprocessing_sigma = 3.0;
    double m_segmentation_preprocessing_amount = 1.0;
    bool m_segmentation_preprocessing_smoothing_enabled = false;
    double m_segmentation_preprocessing_smoothing_sigma = 1.5;
    bool m_erode_before_segmentation = false;
    double m_pretreatment_gaussian_sigma = 2.0;
    bool m_signal_channel_inclusion = true;
    bool m_use_multiple_otsu = false;
    boost::optional<std::uint64_t> m_number_of_kmeans_iterations_for_background_thresholding;
    boost::optional<std::uint64_t> m_kmeans_down_sampling;
    bool m_kmeans_use_smoothed_image = false;
    boost::optional<double> m_coalescences_removal_radius;
    double m_coalescences_max_inside_threshold = 0.15;
    bool m_normalize_inside_coalescence = false;
    double m_coalescences_min_boundary_threshold = 0.2;
    double m_internal_regularity_factor = 1.0;
    double m_internal_regularity_radius_percentage = 0.33;
    double m_internal_regularity_threshold = 100.0;
    double m_external_regularity_radius_percentage = 1.0;
    std::int32_t m_external_regularity_log_size = 9;
    float m_external_regularity_log_std = 1.7F;
    double m_external_regularity_threshold = 100.0;
    std::uint64_t m_chamber_margin = 0;
    bool m_use_mass_center_for_symmetry_error_computation = false;
    boost::optional<double> m_max_symmetry_error;
    boost::optional<double> m_max_dome_error;
    boost::optional<double> m_sigma_for_background_thresholding;
    boost::optional<std::string> m_identification_neural_network; // network file name, UTF-8
    double m_identification_neural_network_threshold = 0.5;
    boost::optional<double> m_oil_min_threshold;
    std::uint64_t m_oil_radius = 20;
    double m_fluo_percentile = 0.5;
    boost::optional<double> m_min_post_analysis_density;
    bool m_use_extended_chamber_mask = false;
    bool m_simplified_ilvo_chamber_mask = false;
    bool m_ilvo_chamber_mask_draw_tank_outline = false;
    bool m_ilvo_chamber_mask_draw_pillar_in_regular_mask = false;
    boost::optional<double> m_chamber_location_binary_threshold;
    std::map<std::uint64_t, ChannelConfig> channels; // by channel number
};

} // namespace Vostra::LibOrvid::Analysis
