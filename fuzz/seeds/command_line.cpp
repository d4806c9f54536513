// Seeds of the command line: argument lists (NUL-separated) of every outcome: a file, the
// export directory in both spellings, the private options and their abbreviations, help and
// version among other options, and lists that match neither usage text.

#include "SeedFolder.h"

#include <initializer_list>

namespace {

std::string argumentList(std::initializer_list<std::string> arguments)
{
    std::string joined;
    for (const auto& argument : arguments) {
        if (!joined.empty()) {
            joined.push_back('\0');
        }
        joined += argument;
    }
    return joined;
}

} // namespace

VEXOR_FUZZ_SEEDS(command_line)
{
    seeds.add("file", argumentList({"experiment.zvr"}));
    seeds.add("export-short", argumentList({"experiment.zvr", "-e", "/tmp"}));
    seeds.add("export-long", argumentList({"--default_export_directory=exports"}));
    seeds.add("fake-regulatory", argumentList({"--fake-regulatory", "demo.zvr"}));
    seeds.add("squish-abbreviated", argumentList({"--squish"}));
    seeds.add("help-with-options", argumentList({"-e", ".", "--help"}));
    seeds.add("version", argumentList({"-v"}));
    seeds.add("surplus", argumentList({"a.zvr", "b.zvr"}));
    seeds.add("missing-value", argumentList({"-e"}));
    seeds.add("qt-style", argumentList({"-style", "fusion"}));
    seeds.add("not-utf8", argumentList({"d\xe9mo.zvr", "--\xff"}));
}
