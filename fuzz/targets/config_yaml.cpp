// config.yaml text: read, and every configuration read is written back and reads back equal.

#include "FuzzCheck.h"

#include "liborvid/analysis/ConfigReader.h"
#include "liborvid/analysis/ConfigWriter.h"
#include "libutils/RuntimeError.h"

#include <sstream>

using namespace Vostra::LibOrvid::Analysis;
using Vostra::Fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream text(Vostra::Fuzz::inputText(data, size));
    Config config;
    try {
        config = configFromYaml(text);
    } catch (const Vostra::LibUtils::RuntimeError&) {
        return 0;
    }

    const std::string written = configToYaml(config);
    std::istringstream writtenText(written);
    Config reread;
    try {
        reread = configFromYaml(writtenText);
    } catch (const Vostra::LibUtils::RuntimeError&) {
        require(false, "a configuration written back reads back");
    }
    // NaN is unequal to itself: such a configuration is compared by its text only.
    require(!(config == config) || reread == config, "a configuration written back reads back equal");
    require(configToYaml(reread) == written, "a configuration written back is written again the same");
    return 0;
}
