#include "liborvid/analysis/QualityReport.h"

#include "libutils/Contract.h"
#include "libutils/TextConversion.h"

#include <array>
#include <charconv>
#include <cmath>

namespace Vostra::LibOrvid::Analysis {

const std::string kGreenFlag = "Green";
const std::string kYellowFlag = "Yellow";
const std::string kRedFlag = "Red";

namespace {

QualityRow dropletCountRow(const StatisticsResult& statistics, const Config& config)
{
    const auto n = static_cast<double>(statistics.dropletCount);
    const auto full = static_cast<double>(config.m_theoretical_number_of_droplets_in_full_chamber);
    std::string flag = kGreenFlag;
    if (n <= full * config.m_number_of_droplets_flag_red_max) {
        flag = kRedFlag;
    } else if (n < full * config.m_number_of_droplets_flag_green_min) {
        flag = kYellowFlag;
    }
    return {"Nb Analyzable Droplets", flag, std::to_string(statistics.dropletCount)};
}

// The "%f" form (six decimals) with a decimal point whatever the C locale says: the text
// is stored with the chamber.
std::string sixDecimals(double value)
{
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
    return std::string(buffer.data(), result.ptr);
}

QualityRow sharpnessRow(double focus, const Config& config)
{
    std::string flag = kYellowFlag;
    if (focus <= config.m_qc_focus_flag_red_max) {
        flag = kRedFlag;
    } else if (focus >= config.m_qc_focus_flag_green_min) {
        flag = kGreenFlag;
    }
    return {"Image Sharpness", flag, sixDecimals(focus)};
}

int roundedThreshold(std::uint64_t threshold)
{
    return LibUtils::narrow<int>(std::round(static_cast<double>(threshold)));
}

QualityRow saturatedRow(double saturated, const Config& config)
{
    const auto count = LibUtils::narrow<std::uint64_t>(std::round(saturated));
    const int s = LibUtils::narrow<int>(count);
    std::string flag = kGreenFlag;
    if (s >= roundedThreshold(config.m_qc_saturated_flag_red_max)) {
        flag = kRedFlag;
    } else if (s > roundedThreshold(config.m_qc_saturated_flag_green_min)) {
        flag = kYellowFlag;
    }
    return {"Nb Saturated Objects", flag, std::to_string(count)};
}

} // namespace

std::string worstQualityFlag(const std::string& a, const std::string& b)
{
    if (a == kRedFlag || b == kRedFlag) {
        return kRedFlag;
    }
    if (a == kYellowFlag || b == kYellowFlag) {
        return kYellowFlag;
    }
    return kGreenFlag;
}

QualityReport::QualityReport(const StatisticsResult& statistics, const QualityCriteria& qualityCriteria,
                             const Config& config)
    : statistics(statistics), qualityCriteria(qualityCriteria), config(config)
{
    const std::size_t reference = config.m_reference_channel;
    addRow(dropletCountRow(statistics, config));
    addRow(sharpnessRow(qualityCriteria.get(reference, L"qc_focus"), config));
    addRow(saturatedRow(qualityCriteria.get(reference, L"qc_saturated_drop_number"), config));
}

void QualityReport::addRow(QualityRow row)
{
    overallFlag = worstQualityFlag(overallFlag, row.flag);
    rows.push_back(std::move(row));
}

ChamberQuality QualityReport::toChamberQuality() const
{
    ChamberQuality quality;
    quality.generalFlag = LibUtils::utf8ToWide(overallFlag);
    for (const QualityRow& row : rows) {
        quality.flags[LibUtils::utf8ToWide(row.name)] = {LibUtils::utf8ToWide(row.flag),
                                                         LibUtils::utf8ToWide(row.value)};
    }
    return quality;
}

const StatisticsResult* chamberReportStatistics(const std::map<std::size_t, StatisticsResult>& statistics,
                                                const Config& config)
{
    if (statistics.empty()) {
        return nullptr;
    }
    const auto reference = statistics.find(config.m_reference_channel);
    return reference != statistics.end() ? &reference->second : &statistics.begin()->second;
}

} // namespace Vostra::LibOrvid::Analysis
