// config.yaml text: read, judged usable or not for an analysis, and every configuration read
// is written back and reads back equal.

#include "FuzzCheck.h"

#include "liborvid/analysis/ConfigReader.h"
#include "liborvid/analysis/ConfigUsability.h"
#include "liborvid/analysis/ConfigWriter.h"
#include "libutils/RuntimeError.h"

#include <sstream>

using namespace Vostra::LibOrvid::Analysis;
using Vostra::Fuzz::require;

namespace {

// The configuration as its file holds it: the keys that only matter beside another key
// (coalescence removal, the network, oil removal) are written only with it, and read
// back as their defaults without it.
Config asWritten(Config config)
{
    const Config defaults;
    if (!config.m_coalescences_removal_radius) {
        config.m_coalescences_max_inside_threshold = defaults.m_coalescences_max_inside_threshold;
        config.m_normalize_inside_coalescence = defaults.m_normalize_inside_coalescence;
        config.m_coalescences_min_boundary_threshold = defaults.m_coalescences_min_boundary_threshold;
    }
    if (!config.m_identification_neural_network) {
        config.m_identification_neural_network_threshold = defaults.m_identification_neural_network_threshold;
    }
    if (!config.m_oil_min_threshold) {
        config.m_oil_radius = defaults.m_oil_radius;
    }
    return config;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream text(Vostra::Fuzz::inputText(data, size));
    Config config;
    try {
        config = configFromYaml(text);
    } catch (const Vostra::LibUtils::RuntimeError&) {
        return 0;
    }

    // Judging any configuration read is safe; a cause is a text, never a failure.
    const auto cause = whyUnusableForAnalysis(config);
    require(!cause || !cause->empty(), "a configuration the analysis cannot use has a cause");

    const std::string written = configToYaml(config);
    std::istringstream writtenText(written);
    Config reread;
    try {
        reread = configFromYaml(writtenText);
    } catch (const Vostra::LibUtils::RuntimeError&) {
        require(false, "a configuration written back reads back");
    }
    // NaN is unequal to itself: such a configuration is compared by its text only.
    require(!(config == config) || reread == asWritten(config), "a configuration written back reads back equal");
    require(configToYaml(reread) == written, "a configuration written back is written again the same");
    return 0;
}
