#pragma once
// The graded quality report of one chamber: droplet count, image sharpness and saturated
// objects, each "Green", "Yellow" or "Red" against the configuration's thresholds.

#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/QualityCriteria.h"
#include "liborvid/analysis/StatisticsResult.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vostra::LibOrvid::Analysis {

extern const std::string kGreenFlag;
extern const std::string kYellowFlag;
extern const std::string kRedFlag;

// "Red" over "Yellow" over "Green"; any other text counts as "Green".
std::string worstQualityFlag(const std::string& a, const std::string& b);

struct QualityRow {
    std::string name;
    std::string flag;
    std::string value;
};

// A chamber's quality as the data model stores it: row name -> (grade, value text).
struct ChamberQuality {
    std::wstring generalFlag;
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> flags;
};

class QualityReport {
public:
    // Builds the three rows at once. The inputs are kept by reference and must outlive the
    // report; the quality values of the reference channel must hold "qc_focus" and
    // "qc_saturated_drop_number".
    QualityReport(const StatisticsResult& statistics, const QualityCriteria& qualityCriteria, const Config& config);

    ChamberQuality toChamberQuality() const;

    const StatisticsResult& statistics;
    const QualityCriteria& qualityCriteria;
    const Config& config;
    std::string overallFlag = kGreenFlag;
    std::vector<QualityRow> rows;

private:
    void addRow(QualityRow row);
};

// The statistics the quality report of a chamber takes its droplet count from: the reference
// channel's when the reference channel is classified, else the first classified channel's
// (a configuration may analyse its reference channel without classifying it; every channel's
// result counts the same valid droplets). Null without statistics.
const StatisticsResult* chamberReportStatistics(const std::map<std::size_t, StatisticsResult>& statistics,
                                                const Config& config);

} // namespace Vostra::LibOrvid::Analysis
