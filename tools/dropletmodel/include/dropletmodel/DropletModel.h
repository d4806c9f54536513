#pragma once
// Writes small droplet-identification models with the Python generator beside this folder
// (make_droplet_model.py): for tests and benchmarks only.

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Vostra::DropletModel {

struct ModelOptions {
    int channels = 1;
    int height = 8;
    int width = 8;
    double bias0 = 0.0;
    double bias1 = 0.0;
    std::vector<double> centreWeights; // per channel, weight of its centre pixel in score 1
    int outputs = 2;                   // values per patch in the output
    std::string outputName = "fc2/BiasAdd:0";
    std::string dynamicAxes;       // comma-separated input axes declared symbolic
    bool flatInput = false;        // a two-dimensional input instead of four dimensions
    std::vector<int> convChannels; // filters per convolution layer; none gives the linear model

    // The linear model: score0 = bias0, score1 = bias1 + sum of centreWeights[c] x the
    // centre pixel (row H / 2, column W / 2) of channel c.
    static ModelOptions linear(int channels, int height, int width, double bias0 = 0.0, double bias1 = 0.0,
                               std::vector<double> centreWeights = {})
    {
        ModelOptions options;
        options.channels = channels;
        options.height = height;
        options.width = width;
        options.bias0 = bias0;
        options.bias1 = bias1;
        options.centreWeights = std::move(centreWeights);
        return options;
    }
};

namespace Impl {

inline std::string shellQuoted(const std::string& text)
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

} // namespace Impl

// Writes the model described by `options` to `file`; throws std::runtime_error when the
// generator fails.
inline void writeDropletModel(const std::filesystem::path& file, const ModelOptions& options = {})
{
    using Impl::shellQuoted;
    std::ostringstream command;
    command.precision(17);
    command << shellQuoted(VEXOR_MODEL_PYTHON) << ' ' << shellQuoted(VEXOR_MODEL_SCRIPT)
            << " --output=" << shellQuoted(file.string()) << " --channels=" << options.channels
            << " --height=" << options.height << " --width=" << options.width << " --bias0=" << options.bias0
            << " --bias1=" << options.bias1 << " --outputs=" << options.outputs
            << " --output-name=" << shellQuoted(options.outputName);
    if (!options.centreWeights.empty()) {
        command << " --centre-weights=" << shellQuoted(Impl::joined(options.centreWeights));
    }
    if (!options.dynamicAxes.empty()) {
        command << " --dynamic=" << shellQuoted(options.dynamicAxes);
    }
    if (options.flatInput) {
        command << " --flat-input";
    }
    if (!options.convChannels.empty()) {
        command << " --conv-channels=" << shellQuoted(Impl::joined(options.convChannels));
    }
    if (std::string(VEXOR_MODEL_PYTHON).empty() || std::system(command.str().c_str()) != 0) {
        throw std::runtime_error("unable to write the droplet model " + file.string());
    }
}

} // namespace Vostra::DropletModel
