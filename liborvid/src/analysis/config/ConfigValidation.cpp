#include "ConfigValidation.h"

#include "ChipModelNames.h"

#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <array>
#include <charconv>
#include <climits>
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

} // namespace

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
    if (config.m_background) {
        refuseNegative("m_background", *config.m_background);
        // The file stores the background as a grey level; one beyond 64 bits cannot be written back.
        if (!(65535.0 * *config.m_background < 18446744073709551616.0)) {
            refuse("m_background", *config.m_background, L"its grey level does not fit 64 bits");
        }
    }
    if (!(config.m_internal_regularity_factor >= 0.0 && config.m_internal_regularity_factor <= 1.0)) {
        refuse("m_internal_regularity_factor", config.m_internal_regularity_factor, L"must lie in [0, 1]");
    }
    if (config.m_external_regularity_log_size % 2 == 0) {
        refuse("m_external_regularity_log_size", config.m_external_regularity_log_size, L"must be odd");
    }
    if (!(config.m_fluo_percentile >= 0.0 && config.m_fluo_percentile < 1.0)) {
        refuse("m_fluo_percentile", config.m_fluo_percentile, L"must lie in [0, 1)");
    }
}

} // namespace Vostra::LibOrvid::Analysis
