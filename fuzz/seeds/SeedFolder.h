#pragma once
// The seed corpus of a fuzz target: small inputs the project writes itself, one file each.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Vostra::Fuzz {

class SeedFolder {
public:
    explicit SeedFolder(std::filesystem::path folder);

    // Writes `bytes` to the file `name` of the folder.
    void add(const std::string& name, const std::string& bytes) const;
    void add(const std::string& name, const std::vector<unsigned char>& bytes) const;

private:
    std::filesystem::path m_folder;
};

using SeedWriter = void (*)(const SeedFolder&);

// The seed writers by target name; VEXOR_FUZZ_SEEDS registers them.
std::map<std::string, SeedWriter>& seedWriters();
inline bool registerSeeds(const char* target, SeedWriter writer)
{
    return seedWriters().emplace(target, writer).second;
}

} // namespace Vostra::Fuzz

// Defines the seed writer of `target`: VEXOR_FUZZ_SEEDS(pem) { seeds.add(...); }
#define VEXOR_FUZZ_SEEDS(target)                                                                           \
    static void writeSeeds_##target(const ::Vostra::Fuzz::SeedFolder& seeds);                              \
    [[maybe_unused]] static const bool registered_##target =                                               \
        ::Vostra::Fuzz::registerSeeds(#target, &writeSeeds_##target);                                      \
    static void writeSeeds_##target(const ::Vostra::Fuzz::SeedFolder& seeds)
