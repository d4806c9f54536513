#include "AnalysisReport.h"

#include "liborvid/analysis/QualityReport.h"
#include "libutils/TextConversion.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>

namespace Vostra::Analyse {

namespace {

using LibOrvid::Class;
using LibOrvid::Analysis::ConcentrationEstimate;
using LibOrvid::Analysis::QualityReport;
using LibOrvid::Analysis::StatisticsResult;

std::string className(Class value)
{
    switch (value) {
    case Class::Negative:
        return "negative";
    case Class::Positive:
        return "positive";
    default:
        return "undefined";
    }
}

// Only called with statistics.
QualityReport qualityReport(const AnalysisResults& results)
{
    return QualityReport(*LibOrvid::Analysis::chamberReportStatistics(results.statistics, results.config),
                         results.qualityCriteria, results.config);
}

std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace

std::string textReport(const AnalysisResults& results)
{
    std::ostringstream out;
    out << "Chamber " << LibUtils::wideToUtf8(results.chamberName) << '\n';
    for (const auto& [channel, statistics] : results.statistics) {
        out << "Channel " << channel << " (" << statistics.label << "): ";
        const auto& estimate = statistics.configuredDiameterEstimate;
        if (!estimate) {
            out << "no valid droplet\n";
            continue;
        }
        out << statistics.dropletCount << " valid droplets, " << statistics.positiveCount << " positive, "
            << statistics.dropletCount - statistics.positiveCount << " negative\n"
            << "  concentration " << number(estimate->concentration) << " copies/uL, 95 % interval ["
            << number(estimate->lowerBound) << ", " << number(estimate->upperBound) << "]\n";
    }
    if (!results.statistics.empty()) {
        const QualityReport report = qualityReport(results);
        out << "Quality: " << report.overallFlag << '\n';
        for (const auto& row : report.rows) {
            out << "  " << row.name << ": " << row.flag << " (" << row.value << ")\n";
        }
    }
    return out.str();
}

std::string jsonReport(const AnalysisResults& results)
{
    using nlohmann::json;
    json channels = json::array();
    for (const auto& [channel, statistics] : results.statistics) {
        const auto& estimate = statistics.configuredDiameterEstimate;
        // Without a valid droplet the members stay, with null values.
        const auto member = [&](double ConcentrationEstimate::*value) {
            return estimate ? json((*estimate).*value) : json(nullptr);
        };
        channels.push_back({{"channel", channel},
                            {"label", statistics.label},
                            {"valid", statistics.dropletCount},
                            {"positive", statistics.positiveCount},
                            {"negative", statistics.dropletCount - statistics.positiveCount},
                            {"concentration", member(&ConcentrationEstimate::concentration)},
                            {"lower_bound", member(&ConcentrationEstimate::lowerBound)},
                            {"upper_bound", member(&ConcentrationEstimate::upperBound)}});
    }
    json quality = {{"overall", nullptr}, {"rows", json::array()}};
    if (!results.statistics.empty()) {
        const QualityReport report = qualityReport(results);
        quality["overall"] = report.overallFlag;
        for (const auto& row : report.rows) {
            quality["rows"].push_back({{"name", row.name}, {"flag", row.flag}, {"value", row.value}});
        }
    }
    // The droplets are written one by one rather than held as one document: a chamber's
    // droplets as JSON values take far more memory than their text. The members come in the
    // order in which the document would print them (its keys sorted).
    std::string text = "{\"chamber\":" + json(LibUtils::wideToUtf8(results.chamberName)).dump() +
                       ",\"channels\":" + channels.dump() + ",\"droplets\":[";
    std::size_t next = 0;
    for (const auto& analysed : results.droplets) {
        if (!analysed.isValid()) {
            continue;
        }
        const LibOrvid::Droplet& droplet = results.validDroplets.at(next);
        json fluorescence = json::object();
        json classes = json::object();
        for (const auto& [channel, value] : droplet.fluorescence) {
            fluorescence[std::to_string(channel)] = value;
        }
        for (const auto& [channel, value] : analysed.classes) {
            classes[std::to_string(channel)] = className(value);
        }
        if (next++ > 0) {
            text += ',';
        }
        text += json{{"x", droplet.position.x()},
                     {"y", droplet.position.y()},
                     {"fluorescence", fluorescence},
                     {"class", classes}}
                    .dump();
    }
    text += "],\"quality\":" + quality.dump() + '}';
    return text;
}

} // namespace Vostra::Analyse
