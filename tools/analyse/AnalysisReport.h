#pragma once
// The results of one chamber's analysis, as text for people and as JSON for scripts.

#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/DataModelDroplet.h"
#include "liborvid/analysis/Droplet.h"
#include "liborvid/analysis/QualityCriteria.h"
#include "liborvid/analysis/StatisticsResult.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Vostra::Analyse {

struct AnalysisResults {
    std::wstring chamberName;
    std::map<std::size_t, LibOrvid::Analysis::StatisticsResult> statistics;
    LibOrvid::Analysis::QualityCriteria qualityCriteria;
    LibOrvid::Analysis::Config config;
    // Every analysed droplet, in order: the caller's list, not a copy (a chamber's droplets
    // carry millions of pixel coordinates).
    const LibOrvid::Analysis::DropletContainer_t& droplets;
    std::vector<LibOrvid::Droplet> validDroplets;    // the valid ones, full-image positions
};

// Per channel: valid, positive and negative droplets, the concentration with its 95 %
// interval; then the graded quality rows of the chamber.
std::string textReport(const AnalysisResults& results);

// The same as JSON, with the valid droplets (position, fluorescence and class per channel).
std::string jsonReport(const AnalysisResults& results);

} // namespace Vostra::Analyse
