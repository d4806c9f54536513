// vexor-chambergen: writes the channel images and the truth of one synthetic chamber.

#include "chambergen/ChamberGenerator.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

namespace {

const char* const usage = R"(Usage: vexor-chambergen --out <folder> [options]

Writes <stem>_<chamber>_<k>.tif (16-bit, k = 1 .. channels), <stem>_<chamber>_truth.json
and config.yaml, the analysis configuration that fits the chamber.

Options:
  --out <folder>        folder to write into (created when missing)
  --size full|small     full: Morvanth v2 at 6.75 um/px, ~20000 droplets (default);
                        small: the same chip at 40 um/px, ~550 droplets
  --channels <n>        1 to 6 channels (default 3)
  --chip morvanth|ilvo|tesk   chip type (default morvanth)
  --version <n>         chip mask version (default 2)
  --chamber <name>      chamber name such as A1 (default A1)
  --stem <text>         start of the file names (default gen)
  --seed <n>            random seed (default 1)
  --saturated <n>       saturated droplets (default 0)
  --dust <n>            dust artefacts (default 0)
  --coalesced <n>       coalesced droplet pairs (default 0)
  --offset <x>,<y>      top-left corner of the chamber in the field
  -h, --help            this text
)";

// Converts a whole word to a count or throws, and main turns the exception into an error message.
// Text without leading digits and numbers too large for the type already throw inside stoull.
std::size_t parseCount(const std::string& text)
{
    std::size_t used = 0;
    const unsigned long long value = std::stoull(text, &used);
    // stoull stops at the first character that is not a digit: for 12px it reads 2 of 4
    // characters, and the difference reveals the rest.
    if (used != text.size()) {
        throw std::invalid_argument("not a number: " + text);
    }
    return static_cast<std::size_t>(value);
}

} // namespace

// Collects the options as text first and interprets them afterwards, so their order on the command
// line does not matter. Returns 0 on success or help, 2 when the command line has the wrong shape,
// and 1 when a value is refused or the work fails.
int main(int argc, char** argv)
{
    using namespace Vostra;
    std::map<std::string, std::string> options;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "-h" || word == "--help") {
            std::cout << usage;
            return 0;
        }
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix. The second test makes sure that a value follows, which the step below consumes.
        if (word.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::cerr << usage;
            return 2;
        }
        // Stored without the dashes: --seed 7 becomes seed with the value 7. The next word is
        // taken whatever it looks like, and a repeated option replaces the earlier value.
        options[word.substr(2)] = argv[++i];
    }
    if (options.count("out") == 0) {
        std::cerr << usage;
        return 2;
    }
    try {
        const std::size_t channels = options.count("channels") ? parseCount(options["channels"]) : 3;
        const std::string size = options.count("size") ? options["size"] : "full";
        if (size != "full" && size != "small") {
            throw std::invalid_argument("--size is full or small");
        }
        // The preset fills the whole spec, so it has to come before the options below, which
        // override single fields. A channel count outside 1 to 6 is refused here by an exception.
        ChamberGen::ChamberSpec spec =
            size == "small" ? ChamberGen::smallChamber(channels) : ChamberGen::fullSizeChamber(channels);
        if (options.count("chip")) {
            const std::string chip = options["chip"];
            if (chip == "ilvo") {
                spec.chipType = LibOrvid::Analysis::ChipType::Ilvo;
            } else if (chip == "tesk") {
                spec.chipType = LibOrvid::Analysis::ChipType::Tesk;
            } else if (chip != "morvanth") {
                throw std::invalid_argument("--chip is morvanth, ilvo or tesk");
            }
            spec.chipVersion = 1;
        }
        // Handled after the chip type, whose branch sets the version itself, so that an explicit
        // version wins.
        if (options.count("version")) {
            spec.chipVersion = parseCount(options["version"]);
        }
        if (options.count("chamber")) {
            const std::string name = options["chamber"];
            // Widens each char on its own, which suits plain ASCII names such as A1.
            spec.chamberName = std::wstring(name.begin(), name.end());
        }
        if (options.count("stem")) {
            spec.stem = options["stem"];
        }
        if (options.count("seed")) {
            spec.seed = parseCount(options["seed"]);
        }
        if (options.count("saturated")) {
            spec.saturatedDroplets = parseCount(options["saturated"]);
        }
        if (options.count("dust")) {
            spec.dustArtefacts = parseCount(options["dust"]);
        }
        if (options.count("coalesced")) {
            spec.coalescedDroplets = parseCount(options["coalesced"]);
        }
        if (options.count("offset")) {
            const std::string offset = options["offset"];
            const auto comma = offset.find(',');
            if (comma == std::string::npos) {
                throw std::invalid_argument("--offset is <x>,<y>");
            }
            // For 137,91 the comma is at index 3, giving 137 and 91. A second comma ends up in the
            // second part, where parseCount refuses it.
            spec.chamberOffset = {parseCount(offset.substr(0, comma)), parseCount(offset.substr(comma + 1))};
        }

        const std::filesystem::path folder = options["out"];
        // writeChamber needs an existing folder; one that is already there is no error.
        std::filesystem::create_directories(folder);
        const auto chamber = ChamberGen::generateChamber(spec);
        for (const auto& path : ChamberGen::writeChamber(chamber, folder)) {
            std::cout << path.string() << '\n';
        }
        // writeChamber returns only the image paths, so the other two files are named here. The
        // literal config.yaml must match the name used there.
        std::cout << ChamberGen::truthPath(spec, folder).string() << '\n'
                  << (folder / "config.yaml").string() << '\n'
                  << chamber.truth.droplets.size() << " droplets, chamber at " << chamber.truth.chamberTopLeft.x()
                  << "," << chamber.truth.chamberTopLeft.y() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "vexor-chambergen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
