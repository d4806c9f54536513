/*
 * Writes seed files into a folder and keeps the table of seed writers, filled during static
 * initialisation and looked up by target name in main.
 */
#include "SeedFolder.h"

#include <fstream>
#include <stdexcept>

namespace Vostra::Fuzz {

SeedFolder::SeedFolder(std::filesystem::path folder) : m_folder(std::move(folder))
{
    std::filesystem::create_directories(m_folder);
}

void SeedFolder::add(const std::string& name, const std::string& bytes) const
{
    std::ofstream file(m_folder / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write the seed " + (m_folder / name).string());
    }
}

void SeedFolder::add(const std::string& name, const std::vector<unsigned char>& bytes) const
{
    add(name, std::string(bytes.begin(), bytes.end()));
}

std::map<std::string, SeedWriter>& seedWriters()
{
    // Built on the first call, so registrations from other source files find a constructed map
    // whatever order their static initialisers run in.
    static std::map<std::string, SeedWriter> writers;
    return writers;
}

} // namespace Vostra::Fuzz
