/*
 * Pairs every key with a pointer to member and a tag that tells when the key is written or how the
 * value is encoded. forEach hands these triples to a visitor one after another, and the visitor
 * applies the pointer to its own Config, so the list holds no values. A member without a visit
 * line is neither compared nor read, and the compiler does not notice. The tags are distinct
 * types, which lets a visitor choose its handling at compile time, as the reader does for
 * AsGreyLevel.
 */
#pragma once
// The stored members of a configuration in the order of config.yaml, with their keys.
// Equality, the reader and the writer all walk this one list.

#include "liborvid/analysis/Config.h"

namespace Vostra::LibOrvid::Analysis::ConfigFields {

// The key is written whenever the member is (an optional member: whenever it is set).
struct Always {};
// The key is written only when the leading optional member is set.
template <class Leader> struct WhenSet {
    // Refers to the leader in whichever Config is being visited. Leaders differ in value type,
    // double or text, hence the template.
    const boost::optional<Leader> Config::*leader;
};
// The fraction is stored as a 16-bit grey level.
struct AsGreyLevel {};

// Calls visit(key, member pointer, presence) for every stored member but `channels`.
template <class Visitor> void forEach(Visitor&& visit)
{
    // Three keys depend on the coalescence radius, one on the network and one on the oil
    // threshold. The reader ignores these tags and accepts a dependent key even when its leader is
    // absent.
    const WhenSet<double> withCoalescences{&Config::m_coalescences_removal_radius};
    const WhenSet<std::string> withNetwork{&Config::m_identification_neural_network};
    const WhenSet<double> withOil{&Config::m_oil_min_threshold};

    // The key texts are the file format and independent of the member names. If a key changes
    // here, the reader skips the old one in existing files and the member keeps its default.
    visit("m_chip_gaussian_sigma", &Config::m_chip_gaussian_sigma, Always{});
    // An enumeration rather than a number or text, so a visitor needs a case for it; the reader
    // goes through the chip's name.
    visit("m_chip_type", &Config::m_chip_type, Always{});
    // Selects the mask generator together with m_chip_type; a pair that the registry lacks makes
    // generatorFor throw.
    visit("m_chip_version", &Config::m_chip_version, Always{});
    // A divisor in both pixelsPerMillimetre and marginInPixels: zero makes the first throw and
    // breaks the contract of the second.
    visit("m_resolution", &Config::m_resolution, Always{});
    // Must be in the same length unit as m_resolution, because marginInPixels divides one by the
    // other.
    visit("m_drop_diameter", &Config::m_drop_diameter, Always{});
    visit("m_drop_size_min", &Config::m_drop_size_min, Always{});
    visit("m_drop_size_max", &Config::m_drop_size_max, Always{});
    visit("m_drop_area_min", &Config::m_drop_area_min, Always{});
    visit("m_drop_area_max", &Config::m_drop_area_max, Always{});
    visit("m_min_drop_density", &Config::m_min_drop_density, Always{});
    visit("m_max_drop_density", &Config::m_max_drop_density, Always{});
    visit("m_boundary_erosion_drop_nb", &Config::m_boundary_erosion_drop_nb, Always{});
    visit("m_remove_zephral_boundary", &Config::m_remove_zephral_boundary, Always{});
    visit("m_remove_pillars_boundary", &Config::m_remove_pillars_boundary, Always{});
    visit("m_artefact_dilatation_drop_nb", &Config::m_artefact_dilatation_drop_nb, Always{});
    visit("m_saturation_removal", &Config::m_saturation_removal, Always{});
    visit("m_maxima_detection_erosion_size", &Config::m_maxima_detection_erosion_size, Always{});
    visit("m_max_region_abnormality", &Config::m_max_region_abnormality, Always{});
    visit("m_max_drop_atypicity", &Config::m_max_drop_atypicity, Always{});
    visit("m_qc_separation_flag_red_max", &Config::m_qc_separation_flag_red_max, Always{});
    visit("m_qc_separation_flag_green_min", &Config::m_qc_separation_flag_green_min, Always{});
    // Need not be a key of channels, since analysedChannels adds it when missing. Droplets must
    // then carry its fluorescence as well, or the classification's contract fails.
    visit("m_reference_channel", &Config::m_reference_channel, Always{});
    visit("m_theoretical_number_of_droplets_in_full_chamber", &Config::m_theoretical_number_of_droplets_in_full_chamber,
          Always{});
    visit("m_number_of_droplets_flag_red_max", &Config::m_number_of_droplets_flag_red_max, Always{});
    visit("m_number_of_droplets_flag_green_min", &Config::m_number_of_droplets_flag_green_min, Always{});
    visit("m_normalized_focus", &Config::m_normalized_focus, Always{});
    visit("m_qc_focus_flag_green_min", &Config::m_qc_focus_flag_green_min, Always{});
    visit("m_qc_focus_flag_red_max", &Config::m_qc_focus_flag_red_max, Always{});
    visit("m_qc_saturated_flag_green_min", &Config::m_qc_saturated_flag_green_min, Always{});
    visit("m_qc_saturated_flag_red_max", &Config::m_qc_saturated_flag_red_max, Always{});
    visit("m_min_circularity", &Config::m_min_circularity, Always{});
    visit("m_max_normalized_eccentricity", &Config::m_max_normalized_eccentricity, Always{});
    // A stored 65535 reads as 1.0. A fraction between two levels cannot come back exactly: 0.1
    // lies between levels 6553 and 6554, and operator== compares the fractions themselves.
    visit("m_background", &Config::m_background, AsGreyLevel{});
    visit("m_segmentation_sigma", &Config::m_segmentation_sigma, Always{});
    visit("m_segmentation_radius", &Config::m_segmentation_radius, Always{});
    visit("m_segmentation_preprocessing_enabled", &Config::m_segmentation_preprocessing_enabled, Always{});
    visit("m_segmentation_preprocessing_sigma", &Config::m_segmentation_preprocessing_sigma, Always{});
    visit("m_segmentation_preprocessing_amount", &Config::m_segmentation_preprocessing_amount, Always{});
    visit("m_segmentation_preprocessing_smoothing_enabled", &Config::m_segmentation_preprocessing_smoothing_enabled,
          Always{});
    visit("m_segmentation_preprocessing_smoothing_sigma", &Config::m_segmentation_preprocessing_smoothing_sigma,
          Always{});
    visit("m_erode_before_segmentation", &Config::m_erode_before_segmentation, Always{});
    visit("m_pretreatment_gaussian_sigma", &Config::m_pretreatment_gaussian_sigma, Always{});
    visit("m_signal_channel_inclusion", &Config::m_signal_channel_inclusion, Always{});
    visit("m_use_multiple_otsu", &Config::m_use_multiple_otsu, Always{});
    visit("m_number_of_kmeans_iterations_for_background_thresholding",
          &Config::m_number_of_kmeans_iterations_for_background_thresholding, Always{});
    visit("m_kmeans_down_sampling", &Config::m_kmeans_down_sampling, Always{});
    visit("m_kmeans_use_smoothed_image", &Config::m_kmeans_use_smoothed_image, Always{});
    // Leader of the next three keys. Equality ignores the tags and compares those three even when
    // this member is unset, so two configurations can differ in values that would not be written.
    visit("m_coalescences_removal_radius", &Config::m_coalescences_removal_radius, Always{});
    visit("m_coalescences_max_inside_threshold", &Config::m_coalescences_max_inside_threshold, withCoalescences);
    visit("m_normalize_inside_coalescence", &Config::m_normalize_inside_coalescence, withCoalescences);
    visit("m_coalescences_min_boundary_threshold", &Config::m_coalescences_min_boundary_threshold, withCoalescences);
    visit("m_internal_regularity_factor", &Config::m_internal_regularity_factor, Always{});
    visit("m_internal_regularity_radius_percentage", &Config::m_internal_regularity_radius_percentage, Always{});
    visit("m_internal_regularity_threshold", &Config::m_internal_regularity_threshold, Always{});
    visit("m_external_regularity_radius_percentage", &Config::m_external_regularity_radius_percentage, Always{});
    visit("m_external_regularity_log_size", &Config::m_external_regularity_log_size, Always{});
    visit("m_external_regularity_log_std", &Config::m_external_regularity_log_std, Always{});
    visit("m_external_regularity_threshold", &Config::m_external_regularity_threshold, Always{});
    visit("m_chamber_margin", &Config::m_chamber_margin, Always{});
    visit("m_use_mass_center_for_symmetry_error_computation", &Config::m_use_mass_center_for_symmetry_error_computation,
          Always{});
    visit("m_max_symmetry_error", &Config::m_max_symmetry_error, Always{});
    visit("m_max_dome_error", &Config::m_max_dome_error, Always{});
    visit("m_sigma_for_background_thresholding", &Config::m_sigma_for_background_thresholding, Always{});
    // An optional text, so the reader applies its UTF-8 check before setting it.
    visit("m_identification_neural_network", &Config::m_identification_neural_network, Always{});
    visit("m_identification_neural_network_threshold", &Config::m_identification_neural_network_threshold, withNetwork);
    visit("m_oil_min_threshold", &Config::m_oil_min_threshold, Always{});
    visit("m_oil_radius", &Config::m_oil_radius, withOil);
    visit("m_fluo_percentile", &Config::m_fluo_percentile, Always{});
    visit("m_min_post_analysis_density", &Config::m_min_post_analysis_density, Always{});
    // Adds extension columns to the Ilvo masks, also when the chip type is Tesk; the Morvanth
    // generators do not look at it.
    visit("m_use_extended_chamber_mask", &Config::m_use_extended_chamber_mask, Always{});
    // Selects the branch in the Ilvo generator and thereby decides which of the next two flags has
    // an effect.
    visit("m_simplified_ilvo_chamber_mask", &Config::m_simplified_ilvo_chamber_mask, Always{});
    // Used only for the simplified mask.
    visit("m_ilvo_chamber_mask_draw_tank_outline", &Config::m_ilvo_chamber_mask_draw_tank_outline, Always{});
    // Used only for the mask that is not simplified, because the simplified one draws the pillar
    // regardless.
    visit("m_ilvo_chamber_mask_draw_pillar_in_regular_mask", &Config::m_ilvo_chamber_mask_draw_pillar_in_regular_mask,
          Always{});
    // The channels are a map with a layout of their own, so equality and the reader handle them
    // after this walk. The configuration's name is not in the list either: readConfigFile takes it
    // from the file name.
    visit("m_chamber_location_binary_threshold", &Config::m_chamber_location_binary_threshold, Always{});
}

} // namespace Vostra::LibOrvid::Analysis::ConfigFields
