// The paths of the generator's interpreter and script are compiled into this object alone, so
// that the objects of the tests and benchmarks that write models are the same in every clone
// and the compiler cache shares them.
#include "dropletmodel/DropletModel.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace Vostra::DropletModel {

namespace {

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

template <class T> std::string joined(const std::vector<T>& values)
{
    std::ostringstream out;
    out.precision(17);
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i ? "," : "") << values[i];
    }
    return out.str();
}

} // namespace

void writeDropletModel(const std::filesystem::path& file, const ModelOptions& options)
{
    std::ostringstream command;
    command.precision(17);
    command << shellQuoted(VEXOR_MODEL_PYTHON) << ' ' << shellQuoted(VEXOR_MODEL_SCRIPT)
            << " --output=" << shellQuoted(file.string()) << " --channels=" << options.channels
            << " --height=" << options.height << " --width=" << options.width << " --bias0=" << options.bias0
            << " --bias1=" << options.bias1 << " --outputs=" << options.outputs
            << " --output-name=" << shellQuoted(options.outputName);
    if (!options.centreWeights.empty()) {
        command << " --centre-weights=" << shellQuoted(joined(options.centreWeights));
    }
    if (!options.dynamicAxes.empty()) {
        command << " --dynamic=" << shellQuoted(options.dynamicAxes);
    }
    if (options.flatInput) {
        command << " --flat-input";
    }
    if (!options.convChannels.empty()) {
        command << " --conv-channels=" << shellQuoted(joined(options.convChannels));
    }
    if (std::string(VEXOR_MODEL_PYTHON).empty() || std::system(command.str().c_str()) != 0) {
        throw std::runtime_error("unable to write the droplet model " + file.string());
    }
}

} // namespace Vostra::DropletModel
