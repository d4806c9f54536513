/*
 * Turns the finished results of one chamber into readable lines or into a single JSON object. Both
 * forms walk the per-channel statistics, print an estimate where there is one, and then grade the
 * chamber through a shared helper that runs only when there are statistics. The JSON form also
 * pairs the analysed droplets, which hold the classes, with the separate list of valid droplets,
 * which holds positions and fluorescence. That pairing rests on both lists having the same order.
 */
#include "AnalysisReport.h"

#include "liborvid/analysis/QualityReport.h"
#include "libutils/TextConversion.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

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
        // Whatever is neither negative nor positive ends here, so a class value added later would
        // be reported under this name too.
        return "undefined";
    }
}

// Only called with statistics.
QualityReport qualityReport(const AnalysisResults& results)
{
    // The result is dereferenced at once, so both reports test for empty statistics before they
    // come here.
    return QualityReport(*LibOrvid::Analysis::chamberReportStatistics(results.statistics, results.config),
                         results.qualityCriteria, results.config);
}

// The members of a map by channel as a JSON object: named by the channel in decimal, in the
// order of those names as text (channel 10 before channel 2), each value written by `write`.
template <class Map, class Write> void appendChannelMembers(std::string& text, const Map& values, Write write)
{
    std::vector<std::pair<std::string, typename Map::mapped_type>> members;
    members.reserve(values.size());
    for (const auto& [channel, value] : values) {
        members.emplace_back(std::to_string(channel), value);
    }
    // Compares the names alone, so the mapped type needs no ordering of its own.
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    text += '{';
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Decimal digits need no JSON escaping, so the name is quoted by hand. The comma precedes
        // each member but the first, and an empty map gives {}.
        text += (i > 0 ? ",\"" : "\"") + members[i].first + "\":";
        write(members[i].second);
    }
    text += '}';
}

// Six significant digits without trailing zeros: 123.456789 gives 123.457 and 1234567 gives
// 1.23457e+06. Such text stays far below the 64 characters of the buffer.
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
        // Negatives are the remainder, not a count of their own: 100 valid droplets with 30
        // positive print 70 negative.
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
            // Both branches are wrapped as json because the conditional operator needs one common
            // type.
            return estimate ? json((*estimate).*value) : json(nullptr);
        };
        // A braced list made up only of pairs that start with a string becomes a JSON object, so
        // each channel is appended as one object.
        channels.push_back({{"channel", channel},
                            {"label", statistics.label},
                            {"valid", statistics.dropletCount},
                            {"positive", statistics.positiveCount},
                            {"negative", statistics.dropletCount - statistics.positiveCount},
                            {"concentration", member(&ConcentrationEstimate::concentration)},
                            {"lower_bound", member(&ConcentrationEstimate::lowerBound)},
                            {"upper_bound", member(&ConcentrationEstimate::upperBound)}});
    }
    // Without statistics these defaults stay, so scripts find both members in either case.
    json quality = {{"overall", nullptr}, {"rows", json::array()}};
    if (!results.statistics.empty()) {
        const QualityReport report = qualityReport(results);
        quality["overall"] = report.overallFlag;
        for (const auto& row : report.rows) {
            quality["rows"].push_back({{"name", row.name}, {"flag", row.flag}, {"value", row.value}});
        }
    }
    // The droplets are written one by one, straight as text, rather than held as one document:
    // a chamber's droplets as JSON values take far more memory and time than their text. They
    // are printed as the document would print them: members in the order of their keys (as
    // text), integers in decimal.
    std::string text = "{\"chamber\":" + json(LibUtils::wideToUtf8(results.chamberName)).dump() +
                       ",\"channels\":" + channels.dump() + ",\"droplets\":[";
    // Counts the valid droplets passed so far and so indexes validDroplets: for valid, invalid,
    // valid the indices used are 0 and 1.
    std::size_t next = 0;
    for (const auto& analysed : results.droplets) {
        if (!analysed.isValid()) {
            continue;
        }
        // The checked access throws if the valid list is shorter than the number of valid analysed
        // droplets.
        const LibOrvid::Droplet& droplet = results.validDroplets.at(next);
        if (next++ > 0) {
            text += ',';
        }
        text += "{\"class\":";
        appendChannelMembers(text, analysed.classes, [&text](Class value) {
            text += '"';
            text += className(value);
            text += '"';
        });
        text += ",\"fluorescence\":";
        appendChannelMembers(text, droplet.fluorescence, [&text](std::uint64_t value) { text += std::to_string(value); });
        text += ",\"x\":" + std::to_string(droplet.position.x()) + ",\"y\":" + std::to_string(droplet.position.y()) + '}';
    }
    // The hand-written members keep alphabetical order, chamber to quality, as the JSON library
    // would sort them.
    text += "],\"quality\":" + quality.dump() + '}';
    return text;
}

} // namespace Vostra::Analyse
