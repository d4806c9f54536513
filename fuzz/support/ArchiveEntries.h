#pragma once
// The entries of a reader archive as one fuzz input: each entry is "@@@ " + its name + "\n" +
// its bytes, entries one after the other with "\n" between them. Text mutations then act on
// the forms, results and images themselves instead of on compressed bytes.

#include <string>
#include <utility>
#include <vector>

namespace Vostra::Fuzz {

using ArchiveEntry = std::pair<std::string, std::string>;

inline const std::string& archiveEntryMark()
{
    static const std::string mark = "@@@ ";
    return mark;
}

inline std::vector<ArchiveEntry> archiveEntriesOf(const std::string& input)
{
    const std::string& mark = archiveEntryMark();
    const std::string separator = "\n" + mark;
    std::vector<ArchiveEntry> entries;
    if (input.compare(0, mark.size(), mark) != 0) {
        return entries;
    }
    std::size_t position = mark.size();
    while (position <= input.size()) {
        const std::size_t next = std::min(input.find(separator, position), input.size());
        const std::string entry = input.substr(position, next - position);
        const std::size_t nameEnd = std::min(entry.find('\n'), entry.size());
        entries.emplace_back(entry.substr(0, nameEnd), entry.substr(std::min(nameEnd + 1, entry.size())));
        position = next + separator.size();
    }
    return entries;
}

inline std::string archiveInputOf(const std::vector<ArchiveEntry>& entries)
{
    std::string input;
    for (const auto& [name, bytes] : entries) {
        if (!input.empty()) {
            input += '\n';
        }
        input += archiveEntryMark() + name + '\n' + bytes;
    }
    return input;
}

} // namespace Vostra::Fuzz
