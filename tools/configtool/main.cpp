// Writes the default analysis configuration, or reads one and writes it back.
//   vexor-config default <file>          writes the default config.yaml to <file>
//   vexor-config rewrite <input> <file>  reads <input> and writes it to <file>
#include "liborvid/analysis/ConfigReader.h"
#include "liborvid/analysis/ConfigWriter.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using namespace Vostra::LibOrvid::Analysis;

int usage()
{
    std::cerr << "usage: vexor-config default <file>\n"
                 "       vexor-config rewrite <input> <file>\n";
    return 2;
}

int write(const Config& config, const std::string& path)
{
    std::ofstream file(path, std::ios::out | std::ios::binary | std::ios::trunc);
    file << configToYaml(config);
    if (!file.flush()) {
        std::cerr << "Unable to write " << path << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "default" && argc == 3) {
        return write(Config(), argv[2]);
    }
    if (command == "rewrite" && argc == 4) {
        if (!std::filesystem::is_regular_file(argv[2])) {
            std::cerr << "No such file: " << argv[2] << '\n';
            return 1;
        }
        try {
            return write(readConfigFile(Vostra::LibUtils::utf8ToWide(argv[2])), argv[3]);
        } catch (const Vostra::LibUtils::RuntimeError& error) {
            std::cerr << error.what() << '\n';
            return 1;
        }
    }
    return usage();
}
