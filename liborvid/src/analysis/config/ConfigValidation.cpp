#include "ConfigValidation.h"

#include "liborvid/analysis/ConfigUsability.h"

#include "ChipModelNames.h"
#include "ConfigFields.h"

#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

namespace Vostra::LibOrvid::Analysis {
namespace {

// The chip models and versions that have a chamber mask.
const std::set<std::pair<ChipType, std::uint64_t>>& chipsWithChamberMask()
{
    static const std::set<std::pair<ChipType, std::uint64_t>> chips = {
        {ChipType::Morvanth, 1}, {ChipType::Morvanth, 2}, {ChipType::Morvanth, 3},
        {ChipType::Ilvo, 1},     {ChipType::Tesk, 1},
    };
    return chips;
}

std::wstring textOf(double value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return LibUtils::utf8ToWide(std::string(buffer.data(), result.ptr));
}

template <class Integer> std::wstring textOf(Integer value)
{
    return std::to_wstring(value);
}

template <class Value> [[noreturn]] void refuse(const char* key, Value value, const std::wstring& requirement)
{
    throw LibUtils::RuntimeError(L"Invalid value of " + LibUtils::utf8ToWide(key) + L": " + textOf(value) + L" (" +
                                 requirement + L")");
}

bool isNonNegative(double value)
{
    return value >= 0.0; // false for NaN as well
}

void refuseNegative(const char* key, double value)
{
    if (!isNonNegative(value)) {
        refuse(key, value, L"must not be negative");
    }
}

void refuseAboveIntRange(const char* key, std::uint64_t value)
{
    if (value > static_cast<std::uint64_t>(INT_MAX)) {
        refuse(key, value, L"must not exceed " + std::to_wstring(INT_MAX));
    }
}

// The scale of the images: the largest side and the largest pixel count that are decoded.
constexpr std::uint64_t largestImageSide = 65536;
constexpr std::uint64_t largestPixelCount = std::uint64_t{1} << 26;
// Sigmas and radii of the filters, in pixels. Each bound keeps the analysis of a full-size
// chamber within ten times the time of the default configuration (bench/config_bounds.sh).
constexpr double largestRadius = 256.0;
// OpenCV's median filter of 8-bit images counts a window's pixels in 16 bits: 255 x 255 at most.
constexpr std::uint64_t largestMedianRadius = 127;
// The coalescence map filters with a disc, the oil map opens and closes the image with a square:
// their time grows with the radius far faster than the Gaussian filters' does.
constexpr double largestCoalescenceRadius = 64.0;
constexpr std::uint64_t largestOilRadius = 48;
// The regularity profiles of every droplet are measured over this radius.
constexpr double largestRegularityRadius = 128.0;
// The smoothing of every channel before the analysis runs over the whole chamber of each one.
constexpr double largestPretreatmentSigma = 128.0;
// The k-means image shrunk by more than this loses a small chamber's last pixels.
constexpr std::uint64_t largestKMeansDownSampling = 64;
// The background k-means runs as many attempts as iterations, each over every sampled pixel.
constexpr std::uint64_t largestKMeansIterations = 100;
constexpr std::uint64_t kmeansIterationsPerDownSampling = 12;
// Micrometres per pixel at which a millimetre spans 1000 pixels, the finest scale analysed.
constexpr double finestResolution = 1.0;

template <class Integer> void refuseAbove(const char* key, Integer value, std::uint64_t limit)
{
    if (static_cast<std::uint64_t>(value) > limit) {
        refuse(key, value, L"must not exceed " + std::to_wstring(limit));
    }
}

template <class Integer> void refuseOutsideCount(const char* key, Integer value, std::uint64_t low, std::uint64_t high)
{
    if (static_cast<std::uint64_t>(value) < low || static_cast<std::uint64_t>(value) > high) {
        refuse(key, value, L"must lie in [" + std::to_wstring(low) + L", " + std::to_wstring(high) + L"]");
    }
}

void refuseOutside(const char* key, double value, double low, double high, const std::wstring& unit = {})
{
    if (!(value >= low && value <= high)) {
        refuse(key, value, L"must lie in [" + textOf(low) + L", " + textOf(high) + L"]" + unit);
    }
}

// A sigma or a radius in pixels.
void refuseOutsideRadius(const char* key, double value)
{
    refuseOutside(key, value, 0.0, largestRadius, L" pixels");
}

// A radius given in droplet diameters (or a fraction `part` of one): at most `pixels` pixels.
void refuseOutsideDropletRadius(const char* key, double value, double dropletPixels, double part = 1.0,
                                double pixels = largestRadius)
{
    const double limit = pixels / (dropletPixels * part);
    refuseOutside(key, value, 0.0, limit,
                  L"; at most " + textOf(pixels) + L" pixels at this m_drop_diameter and m_resolution");
}

// Refuses NaN and infinities in every number of the configuration: each one is compared,
// scaled or turned into a size somewhere, and a NaN changes results without a failure.
class FiniteCheck {
public:
    template <class Member, class Presence> void operator()(const char* key, Member Config::*member, const Presence&) const
    {
        check(key, m_config.*member);
    }

    explicit FiniteCheck(const Config& config) : m_config(config) {}

    static void check(const char* key, double value)
    {
        if (!std::isfinite(value)) {
            refuse(key, value, L"must be a finite number");
        }
    }
    static void check(const char* key, float value) { check(key, static_cast<double>(value)); }
    static void check(const char* key, const boost::optional<double>& value)
    {
        if (value) {
            check(key, *value);
        }
    }
    template <class Other> static void check(const char*, const Other&) {}

private:
    const Config& m_config;
};

void refuseNonFiniteNumbers(const Config& config)
{
    ConfigFields::forEach(FiniteCheck(config));
    for (const auto& [number, channel] : config.channels) {
        FiniteCheck::check("m_drop_fluo_min", channel.m_drop_fluo_min);
        FiniteCheck::check("m_drop_fluo_max", channel.m_drop_fluo_max);
    }
}

// The optical scale and the droplet size in pixels, which the other sizes build on.
double refuseUnusableScale(const Config& config)
{
    if (config.m_resolution < finestResolution) {
        refuse("m_resolution", config.m_resolution,
               L"must be at least " + textOf(finestResolution) + L", a millimetre spans at most 1000 pixels");
    }
    if (!(config.m_drop_diameter > 0.0)) {
        refuse("m_drop_diameter", config.m_drop_diameter, L"must be above 0");
    }
    const double dropletPixels = config.m_drop_diameter / config.m_resolution;
    if (!(dropletPixels >= 1.0 && dropletPixels <= largestRadius)) {
        refuse("m_drop_diameter", config.m_drop_diameter,
               L"gives droplets of " + textOf(dropletPixels) + L" pixels at m_resolution " +
                   textOf(config.m_resolution) + L", outside [1, " + textOf(largestRadius) + L"]");
    }
    return dropletPixels;
}

// At most 100 iterations, and 12 per unit of down sampling: the pixels sampled fall with the
// square of the down sampling, the time grows with the square of the iterations.
void refuseSlowKMeans(const Config& config)
{
    if (!config.m_number_of_kmeans_iterations_for_background_thresholding) {
        return;
    }
    const auto iterations = *config.m_number_of_kmeans_iterations_for_background_thresholding;
    const std::uint64_t downSampling = config.m_kmeans_down_sampling.value_or(1);
    const std::uint64_t limit = std::min(largestKMeansIterations, kmeansIterationsPerDownSampling * downSampling);
    if (iterations < 1 || iterations > limit) {
        refuse("m_number_of_kmeans_iterations_for_background_thresholding", iterations,
               L"must lie in [1, " + std::to_wstring(limit) + L"]; at most " +
                   std::to_wstring(kmeansIterationsPerDownSampling) +
                   L" per unit of m_kmeans_down_sampling and never above " +
                   std::to_wstring(largestKMeansIterations) + L", each iteration being an attempt too");
    }
}

void refuseUnusableSizes(const Config& config, double dropletPixels)
{
    refuseOutsideRadius("m_chip_gaussian_sigma", config.m_chip_gaussian_sigma);
    refuseOutsideDropletRadius("m_boundary_erosion_drop_nb", config.m_boundary_erosion_drop_nb, dropletPixels);
    refuseOutsideDropletRadius("m_artefact_dilatation_drop_nb", config.m_artefact_dilatation_drop_nb, dropletPixels);
    refuseAbove("m_maxima_detection_erosion_size", config.m_maxima_detection_erosion_size, largestImageSide);
    refuseAbove("m_theoretical_number_of_droplets_in_full_chamber",
                config.m_theoretical_number_of_droplets_in_full_chamber, largestPixelCount);
    if (!(config.m_segmentation_sigma > 0.0)) {
        refuse("m_segmentation_sigma", config.m_segmentation_sigma, L"must be above 0");
    }
    refuseOutsideRadius("m_segmentation_sigma", config.m_segmentation_sigma);
    refuseAbove("m_segmentation_radius", config.m_segmentation_radius, largestMedianRadius);
    refuseOutsideRadius("m_segmentation_preprocessing_sigma", config.m_segmentation_preprocessing_sigma);
    refuseOutsideRadius("m_segmentation_preprocessing_smoothing_sigma",
                        config.m_segmentation_preprocessing_smoothing_sigma);
    refuseOutside("m_pretreatment_gaussian_sigma", config.m_pretreatment_gaussian_sigma, 0.0,
                  largestPretreatmentSigma, L" pixels");
    if (config.m_kmeans_down_sampling) {
        refuseOutsideCount("m_kmeans_down_sampling", *config.m_kmeans_down_sampling, 1, largestKMeansDownSampling);
    }
    refuseSlowKMeans(config);
    if (config.m_coalescences_removal_radius) {
        refuseOutside("m_coalescences_removal_radius", *config.m_coalescences_removal_radius, 0.0,
                      largestCoalescenceRadius, L" pixels");
    }
    refuseOutsideDropletRadius("m_internal_regularity_radius_percentage",
                               config.m_internal_regularity_radius_percentage, dropletPixels, 1.0,
                               largestRegularityRadius);
    refuseOutsideDropletRadius("m_external_regularity_radius_percentage",
                               config.m_external_regularity_radius_percentage, dropletPixels, 0.5,
                               largestRegularityRadius);
    const auto largestKernel = static_cast<std::int32_t>(2 * largestRadius + 1);
    if (config.m_external_regularity_log_size < 1 || config.m_external_regularity_log_size > largestKernel) {
        refuse("m_external_regularity_log_size", config.m_external_regularity_log_size,
               L"must lie in [1, " + std::to_wstring(largestKernel) + L"]");
    }
    const double logSigma = config.m_external_regularity_log_std;
    if (!(logSigma > 0.0)) {
        refuse("m_external_regularity_log_std", logSigma, L"must be above 0");
    }
    refuseOutsideRadius("m_external_regularity_log_std", logSigma);
    refuseAbove("m_chamber_margin", config.m_chamber_margin, largestImageSide);
    if (config.m_sigma_for_background_thresholding) {
        refuseOutsideRadius("m_sigma_for_background_thresholding", *config.m_sigma_for_background_thresholding);
    }
    refuseAbove("m_oil_radius", config.m_oil_radius, largestOilRadius);
}

} // namespace

void refuseUnreadableValues(const Config& config)
{
    if (config.m_background) {
        refuseNegative("m_background", *config.m_background);
        // The file stores the background as a grey level; one beyond 64 bits cannot be written back.
        if (!(65535.0 * *config.m_background < 18446744073709551616.0)) {
            refuse("m_background", *config.m_background, L"its grey level does not fit 64 bits");
        }
    }
}

void refuseUnusableValues(const Config& config)
{
    if (chipsWithChamberMask().count({config.m_chip_type, config.m_chip_version}) == 0) {
        refuse("m_chip_version", config.m_chip_version,
               L"no chamber mask for m_chip_type " + yamlNameOf(config.m_chip_type));
    }
    if (!(config.m_resolution > 0.0)) {
        refuse("m_resolution", config.m_resolution, L"must be above 0");
    }
    refuseNegative("m_boundary_erosion_drop_nb", config.m_boundary_erosion_drop_nb);
    refuseNegative("m_artefact_dilatation_drop_nb", config.m_artefact_dilatation_drop_nb);
    refuseAboveIntRange("m_qc_saturated_flag_green_min", config.m_qc_saturated_flag_green_min);
    refuseAboveIntRange("m_qc_saturated_flag_red_max", config.m_qc_saturated_flag_red_max);
    if (!(config.m_internal_regularity_factor >= 0.0 && config.m_internal_regularity_factor <= 1.0)) {
        refuse("m_internal_regularity_factor", config.m_internal_regularity_factor, L"must lie in [0, 1]");
    }
    if (config.m_external_regularity_log_size % 2 == 0) {
        refuse("m_external_regularity_log_size", config.m_external_regularity_log_size, L"must be odd");
    }
    if (!(config.m_fluo_percentile >= 0.0 && config.m_fluo_percentile < 1.0)) {
        refuse("m_fluo_percentile", config.m_fluo_percentile, L"must lie in [0, 1)");
    }
    refuseNonFiniteNumbers(config);
    refuseUnusableSizes(config, refuseUnusableScale(config));
}

boost::optional<std::wstring> whyUnusableForAnalysis(const Config& config)
{
    try {
        refuseUnusableValues(config);
    } catch (const LibUtils::RuntimeError& refusal) {
        return refusal.wideMessage();
    }
    return boost::none;
}

void requireUsableForAnalysis(const Config& config)
{
    refuseUnusableValues(config);
}

} // namespace Vostra::LibOrvid::Analysis
