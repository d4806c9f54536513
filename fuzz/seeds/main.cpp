// vexor-fuzz-seeds <target> <folder>: writes the seed corpus of a fuzz target into the folder.

#include "SeedFolder.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    using Vostra::Fuzz::seedWriters;
    if (argc != 3 || seedWriters().count(argv[1]) == 0) {
        std::cerr << "usage: vexor-fuzz-seeds <target> <folder>; targets:";
        for (const auto& entry : seedWriters()) {
            std::cerr << ' ' << entry.first;
        }
        std::cerr << '\n';
        return 2;
    }
    try {
        seedWriters().at(argv[1])(Vostra::Fuzz::SeedFolder(argv[2]));
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
